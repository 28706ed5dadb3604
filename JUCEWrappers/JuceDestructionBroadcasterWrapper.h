/*
 * Declares the destruction-broadcaster bridge, which keeps a raw pointer it does not own alongside
 * a liveness watcher built from that pointer.
 */
#pragma once

#include "JUCEWrappers/Protocols/ObjCDestructionBroadcaster.h"
#include "JUCEWrappers/WrapperLiveness.h"

#include <memory>

namespace kelvane
{

// Points at a destruction broadcaster and watches it: once it is gone, every
// operation does nothing.
class JuceDestructionBroadcasterWrapper : public virtual JUCEWrappersSwift::ObjCDestructionBroadcaster
{
public:
    static std::shared_ptr<JuceDestructionBroadcasterWrapper>
    create(juce::DestructionBroadcaster* broadcaster);

    void
    addDestructionListener(std::shared_ptr<JUCEWrappersSwift::ObjCDestructionListener> listener) override;
    void
    removeDestructionListener(std::shared_ptr<JUCEWrappersSwift::ObjCDestructionListener> listener) override;

    // Returns the stored pointer whether or not the broadcaster still lives.
    juce::DestructionBroadcaster* getInternalPtr() const noexcept { return _internal; }
    // False for a null pointer given at creation as well as for a broadcaster the watcher reports
    // gone.
    bool isInternalAvailable() const noexcept { return _internal != nullptr && liveness.isAvailable(); }

private:
    explicit JuceDestructionBroadcasterWrapper(juce::DestructionBroadcaster* broadcaster);

    juce::DestructionBroadcaster* _internal;
    WrapperLiveness liveness;
};

} // namespace kelvane
