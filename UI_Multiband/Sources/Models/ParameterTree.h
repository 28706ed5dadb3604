#pragma once

#include "JUCEWrappers/Protocols/UI_Shared/ObjCPluginProcessor.h"
#include "JUCEWrappers/Swift/ObjCAudioParameterFloatWrapper.h"
#include "JUCEWrappers/Swift/ObjCAudioProcessorParameterWrapper.h"
#include "JUCEWrappers/Swift/ObjCAudioProcessorWrapper.h"

#include <memory>
#include <vector>

namespace UI_Multiband
{

// What the interface needs of a Multiband processor model to reach its parameter
// tree; the Multiband processor wrapper is one.
using ProcessorModel = JUCEWrappersSwift::ObjCAudioProcessorWrapper<UI_Shared::ObjCPluginProcessor>;

// The shape of the Multiband engine's parameter tree as the interface relies on
// it: a global group and three band groups, in this order, directly under the root.
namespace ParameterTree
{

constexpr int globalGroup = 0;
constexpr int lowBandGroup = 1;
constexpr int midBandGroup = 2;
constexpr int highBandGroup = 3;
constexpr int numGroups = 4;

// Positions in the global group.
constexpr int inputGain = 0;
constexpr int outputGain = 1;
constexpr int lowMidFreq = 2;
constexpr int midHighFreq = 3;
constexpr int numGlobalParameters = 4;

// Positions in a band group.
constexpr int bypass = 0;
constexpr int mute = 1;
constexpr int gain = 2;
constexpr int ambienceGain = 3;
constexpr int ambienceDelay = 4;
constexpr int delayTime = 5;
constexpr int output = 6;
constexpr int numBandParameters = 7;

// The direct parameters of the group at `position` under the root, each a new
// wrapper with a new listener, through a new wrapper of the root group made now.
// A tree without the four groups stops the program.
std::vector<std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterWrapper>>
groupParameters(const ProcessorModel& processor, int position);

// A new float wrapper of the global group's parameter at `position`. A global
// group with fewer than four parameters stops the program.
std::shared_ptr<JUCEWrappersSwift::ObjCAudioParameterFloatWrapper>
globalFloatParameter(const ProcessorModel& processor, int position);

} // namespace ParameterTree

} // namespace UI_Multiband
