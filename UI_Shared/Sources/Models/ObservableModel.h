#pragma once

#include "JUCEWrappers/Protocols/ObjCChangeBroadcaster.h"
#include "JUCEWrappers/Protocols/ObjCChangeListener.h"
#include "JUCEWrappers/Protocols/ObjCStringConvertible.h"
#include "Platform/Precondition.h"
#include "QuarnBasics/Sources/Utils/Publishers.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace UI_Shared
{

// The one pattern of the interface's state models: a thin observable view over one
// bridge object. It caches nothing; every read goes through the bridge. It
// announces objectWillChange whenever the engine reports a change of its object
// (after the change: observers read again). Message thread only.
template <typename Wrapped> class ObservableModel : public QuarnBasics::ObservableObject
{
public:
    ObservableModel(std::shared_ptr<Wrapped> wrappedObject,
                    std::shared_ptr<JUCEWrappersSwift::ObjCChangeListener> changeListener)
        : wrapped(std::move(wrappedObject)), listener(std::move(changeListener))
    {
        KELVANE_PRECONDITION(wrapped != nullptr, "a model needs its bridge object");
        KELVANE_PRECONDITION(listener != nullptr, "a model needs its own change listener");

        // Weakly: a change message that arrives after the model went does nothing.
        std::weak_ptr<Anchor> weakAnchor = anchor;
        listener->setChangeListenerCallback(
            [weakAnchor](std::shared_ptr<JUCEWrappersSwift::ObjCChangeBroadcaster>)
            {
                if (auto alive = weakAnchor.lock())
                    alive->model.objectWillChange.send();
            });
        wrapped->addChangeListener(listener);
    }

    ~ObservableModel() override
    {
        wrapped->removeChangeListener(listener);
        anchor.reset();
    }

    // The engine object's text form.
    juce::String description() const { return wrapped->toString(); }

    const std::shared_ptr<Wrapped>& wrappedObject() const noexcept { return wrapped; }

protected:
    const std::shared_ptr<Wrapped> wrapped;
    const std::shared_ptr<JUCEWrappersSwift::ObjCChangeListener> listener;

private:
    struct Anchor
    {
        ObservableModel& model;
    };
    std::shared_ptr<Anchor> anchor = std::make_shared<Anchor>(Anchor{*this});
};

} // namespace UI_Shared
