#pragma once

#include "Engine/Models/IChangeBroadcaster.h"
#include "Engine/Models/IStringConvertible.h"
#include "Platform/juce/DestructionBroadcaster.h"

namespace kelvane
{

// What every model interface shares: a text form first, the change-listener
// trio, the destruction broadcast, and any further blocks it names.
template <typename... MoreBlocks>
class GeneratedInterface : public IStringConvertible,
                           public IChangeBroadcaster,
                           public juce::DestructionBroadcaster,
                           public MoreBlocks...
{
};

} // namespace kelvane
