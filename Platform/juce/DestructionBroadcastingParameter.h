#pragma once

#include "Platform/juce/DestructionBroadcaster.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <type_traits>

namespace juce
{

// A host parameter of any framework kind that broadcasts its destruction once
// the parameter itself, and everything derived from it, has been destroyed.
template <typename ParameterType>
class DestructionBroadcastingParameter : public DestructionBroadcaster, public ParameterType
{
    static_assert(std::is_base_of_v<AudioProcessorParameter, ParameterType>);

public:
    using ParameterType::ParameterType;
};

// The destruction broadcaster of a parameter, or null for a parameter that
// does not broadcast its destruction.
inline DestructionBroadcaster* getDestructionBroadcaster(AudioProcessorParameter* parameter) noexcept
{
    return dynamic_cast<DestructionBroadcaster*>(parameter);
}

} // namespace juce
