/*
 * Only create makes this bridge object, because the constructor is private. The engine listener it
 * owns is what getInternalPtr exposes for registration with a broadcaster, and it lives exactly as
 * long as the wrapper.
 */
#pragma once

#include "JUCEWrappers/BridgingChangeListener.h"
#include "JUCEWrappers/Protocols/ObjCChangeListener.h"

#include <memory>

namespace kelvane
{

// A change listener for the interface.
class BridgingChangeListenerWrapper : public virtual JUCEWrappersSwift::ObjCChangeListener
{
public:
    static std::shared_ptr<BridgingChangeListenerWrapper> create();
    ~BridgingChangeListenerWrapper() override;

    ChangeListenerCallback changeListenerCallback() override;
    void setChangeListenerCallback(ChangeListenerCallback callback) override;

    juce::ChangeListener* getInternalPtr() const noexcept;

private:
    BridgingChangeListenerWrapper();

    std::unique_ptr<BridgingChangeListener> _internal;
    ChangeListenerCallback _changeListenerCallback;

    JUCE_DECLARE_NON_COPYABLE(BridgingChangeListenerWrapper)
};

} // namespace kelvane
