#pragma once

#include "Platform/juce/DestructionBroadcaster.h"

#include <juce_events/juce_events.h>

namespace juce
{

// A change broadcaster that also broadcasts its destruction. The destruction
// broadcaster is the first base, so the change broadcaster's own members are
// gone by the time the listeners are told.
class DestructionBroadcastingChangeBroadcaster : public DestructionBroadcaster, public ChangeBroadcaster
{
public:
    DestructionBroadcastingChangeBroadcaster() = default;
};

} // namespace juce
