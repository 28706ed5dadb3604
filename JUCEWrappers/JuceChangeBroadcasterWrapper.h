#pragma once

#include "JUCEWrappers/Protocols/ObjCChangeBroadcaster.h"

#include <juce_events/juce_events.h>

#include <memory>

namespace kelvane
{

// Points at a change broadcaster without owning or watching it. It is handed
// to change callbacks, which may run on the thread that sent a synchronous
// change message, so it registers nothing with the broadcaster.
class JuceChangeBroadcasterWrapper : public virtual JUCEWrappersSwift::ObjCChangeBroadcaster
{
public:
    static std::shared_ptr<JuceChangeBroadcasterWrapper> create(juce::ChangeBroadcaster* broadcaster);

    void addChangeListener(std::shared_ptr<JUCEWrappersSwift::ObjCChangeListener> listener) override;
    void removeChangeListener(std::shared_ptr<JUCEWrappersSwift::ObjCChangeListener> listener) override;

    juce::ChangeBroadcaster* getInternalPtr() const noexcept { return _internal; }

private:
    explicit JuceChangeBroadcasterWrapper(juce::ChangeBroadcaster* broadcaster) : _internal(broadcaster) {}

    juce::ChangeBroadcaster* _internal;
};

} // namespace kelvane
