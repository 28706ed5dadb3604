/*
 * Shows at most one modal page, chosen from the navigator's path. Each navigator change schedules
 * an async update. The update maps the path to a page with pageFor, drops the old page and builds
 * the new one to fill the container. When the first page appears, the container remembers where
 * the keyboard was and gives it back once no page is left. Escape while a page shows navigates to
 * the none path, and the next update then removes the page.
 */
#include "UI_Shared/Sources/View/ModalsContainer.h"

#include "UI_Shared/Sources/View/AboutViewContainer.h"
#include "UI_Shared/Sources/View/SettingsViewContainer.h"

namespace UI_Shared
{

std::optional<ModalPath> ModalsContainer::pageFor(const juce::String& path)
{
    // Only an exact match counts; any other path, the empty one included, gives no page.
    for (auto candidate : {ModalPath::about, ModalPath::settings})
        if (path == pathText(candidate))
            return candidate;
    return std::nullopt;
}

ModalsContainer::ModalsContainer(Props p)
{
    // The container itself lets clicks through; only its page takes them.
    setInterceptsMouseClicks(false, true);
    setProps(std::move(p));
}

ModalsContainer::~ModalsContainer()
{
    // Cancelling the pending update keeps a queued page change from running while the container is
    // destroyed.
    cancelPendingUpdate();
    subscription.cancel();
}

void ModalsContainer::setProps(Props p)
{
    KELVANE_PRECONDITION(p.mainBus != nullptr && p.navigator != nullptr && p.plugin != nullptr,
                         "the modal pages need the channel list, the navigator and the plug-in");
    // This is compared before the move; only a different navigator is subscribed to again and its
    // page shown at once.
    const auto newNavigator = p.navigator != props.navigator;
    props = std::move(p);
    if (newNavigator)
        subscription = props.navigator->objectWillChange.sink([this] { triggerAsyncUpdate(); });
    // An open settings page takes the new list and navigator in place instead of being rebuilt.
    if (auto* settings = dynamic_cast<SettingsViewContainer*>(page.get()))
        settings->setProps({props.mainBus, props.navigator});
    if (newNavigator)
        showPageForCurrentPath();
}

void ModalsContainer::handleAsyncUpdate()
{
    showPageForCurrentPath();
}

void ModalsContainer::showPageForCurrentPath()
{
    const auto wanted = pageFor(props.navigator->path());
    // Nothing is done when the wanted page is already shown.
    if (wanted == shownPage && (page != nullptr) == wanted.has_value())
        return;
    // Focus is remembered only when going from no page to a page, so a switch between pages keeps
    // the first record.
    if (page == nullptr && wanted.has_value())
        keyboardBefore.remember(*this);
    // The old page is dropped before the new one is built, so two pages never exist together.
    page.reset();
    shownPage = wanted;
    if (wanted == ModalPath::about)
        page = std::make_unique<AboutViewContainer>(AboutViewContainer::Props{
            props.navigator, props.plugin->version(), toString(props.plugin->edition())});
    else if (wanted == ModalPath::settings)
        page = std::make_unique<SettingsViewContainer>(
            SettingsViewContainer::Props{props.mainBus, props.navigator});
    if (page != nullptr)
    {
        addAndMakeVisible(*page);
        page->setBounds(getLocalBounds());
        page->setWantsKeyboardFocus(true);
        // The page takes the keyboard while its window has it, so that Escape reaches it.
        if (auto* peer = getPeer(); page->isShowing() && peer != nullptr && peer->isFocused() &&
                                    !QuarnUI::KeyboardFocusReturn::isInAnotherWindow(*this))
            page->grabKeyboardFocus();
    }
    else
    {
        keyboardBefore.giveBack();
    }
}

bool ModalsContainer::keyPressed(const juce::KeyPress& key)
{
    if (page == nullptr || !key.isKeyCode(juce::KeyPress::escapeKey))
        return false;
    props.navigator->navigate(pathText(ModalPath::none), false);
    return true;
}

void ModalsContainer::resized()
{
    if (page != nullptr)
        page->setBounds(getLocalBounds());
}

} // namespace UI_Shared
