#pragma once

#include "JUCEWrappers/BridgeObject.h"
#include "JUCEWrappers/BridgingChangeListenerWrapper.h"
#include "JUCEWrappers/BridgingDestructionListenerWrapper.h"
#include "JUCEWrappers/Protocols/ObjCChangeBroadcaster.h"
#include "JUCEWrappers/Protocols/ObjCDestructionBroadcaster.h"
#include "JUCEWrappers/Protocols/ObjCStringConvertible.h"
#include "JUCEWrappers/WrapperLiveness.h"

namespace kelvane
{

// What the bridge objects of the state models share: the text form and the
// change and destruction listeners, over a model that they watch through its
// interface's own destruction broadcaster. Once the model is gone every
// operation does nothing and answers empty values.
template <typename Model>
class ModelWrapper : public virtual JUCEWrappersSwift::ObjCStringConvertible,
                     public virtual JUCEWrappersSwift::ObjCChangeBroadcaster,
                     public virtual JUCEWrappersSwift::ObjCDestructionBroadcaster
{
public:
    juce::String toString() override
    {
        auto* model = live();
        return model != nullptr ? model->toString() : juce::String();
    }

    void addChangeListener(std::shared_ptr<JUCEWrappersSwift::ObjCChangeListener> listener) override
    {
        auto* engineListener = BridgeObject::unwrap<BridgingChangeListenerWrapper>(listener);
        BridgeObject::changeListeners(
            [&]
            {
                if (auto* model = live(); model != nullptr && engineListener != nullptr)
                    model->addChangeListener(engineListener);
            });
    }

    void removeChangeListener(std::shared_ptr<JUCEWrappersSwift::ObjCChangeListener> listener) override
    {
        auto* engineListener = BridgeObject::unwrap<BridgingChangeListenerWrapper>(listener);
        BridgeObject::changeListeners(
            [&]
            {
                if (auto* model = live(); model != nullptr && engineListener != nullptr)
                    model->removeChangeListener(engineListener);
            });
    }

    void addDestructionListener(std::shared_ptr<JUCEWrappersSwift::ObjCDestructionListener> listener) override
    {
        BridgeObject::changeListeners(
            [&]
            {
                if (auto* broadcaster = liveness.getBroadcaster())
                    broadcaster->addDestructionListener(
                        BridgeObject::unwrap<BridgingDestructionListenerWrapper>(listener));
            });
    }

    void
    removeDestructionListener(std::shared_ptr<JUCEWrappersSwift::ObjCDestructionListener> listener) override
    {
        BridgeObject::changeListeners(
            [&]
            {
                if (auto* broadcaster = liveness.getBroadcaster())
                    broadcaster->removeDestructionListener(
                        BridgeObject::unwrap<BridgingDestructionListenerWrapper>(listener));
            });
    }

    Model* getInternalPtr() const noexcept { return _internal; }
    bool isInternalAvailable() const noexcept { return live() != nullptr; }

protected:
    // The model's interface is its destruction broadcaster (not the change
    // broadcaster inside the concrete model).
    explicit ModelWrapper(Model* model)
        : _internal(model), liveness(static_cast<juce::DestructionBroadcaster*>(model))
    {
    }

    // The model while it lives, else null.
    Model* live() const noexcept { return liveness.isAvailable() ? _internal : nullptr; }

private:
    Model* const _internal;
    WrapperLiveness liveness;
};

} // namespace kelvane
