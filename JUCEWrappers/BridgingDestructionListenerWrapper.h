#pragma once

#include "JUCEWrappers/BridgingDestructionListener.h"
#include "JUCEWrappers/Protocols/ObjCDestructionListener.h"

#include <memory>

namespace kelvane
{

// A destruction listener for the interface: its engine-side listener is what
// gets registered with a destruction broadcaster.
class BridgingDestructionListenerWrapper : public virtual JUCEWrappersSwift::ObjCDestructionListener
{
public:
    static std::shared_ptr<BridgingDestructionListenerWrapper> create();
    ~BridgingDestructionListenerWrapper() override;

    Callback callback() override;
    void setCallback(Callback callback) override;

    juce::DestructionListener* getInternalPtr() const noexcept;

private:
    BridgingDestructionListenerWrapper();

    std::unique_ptr<BridgingDestructionListener> _internal;
    Callback _callback;

    JUCE_DECLARE_NON_COPYABLE(BridgingDestructionListenerWrapper)
};

} // namespace kelvane
