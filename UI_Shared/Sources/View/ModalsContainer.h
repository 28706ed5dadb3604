#pragma once

#include "Platform/Router/Navigator.h"
#include "QuarnUI/Sources/Components/KeyboardFocusReturn.h"
#include "UI_Shared/Sources/Constants/ModalPath.h"
#include "UI_Shared/Sources/Models/ObservableChannelList.h"
#include "UI_Shared/Sources/Models/Plugin.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

namespace UI_Shared
{

// The modal pages over the main page: the about page at "/about", the settings
// page at "/settings", nothing at any other path. It follows the navigator; a
// page is built when its path becomes current and dropped when the path changes.
// Without a page it takes no clicks. A page that opens while the keyboard is
// in this window takes it, so keys reach no view it covers; when the last page
// goes, the keyboard goes back to where it was before the first (an open typing
// field, say), unless the user has turned to another window meanwhile. Escape
// closes the page as its close button does.
class ModalsContainer : public juce::Component, private juce::AsyncUpdater
{
public:
    struct Props
    {
        std::shared_ptr<ObservableChannelList> mainBus;
        Router::Navigator* navigator = nullptr;
        const Plugin* plugin = nullptr;
    };

    // The page of a path, if any.
    static std::optional<ModalPath> pageFor(const juce::String& path);

    explicit ModalsContainer(Props props);
    ~ModalsContainer() override;

    void setProps(Props props);

    // The page showing now, if any, and its component.
    std::optional<ModalPath> currentPage() const noexcept { return shownPage; }
    juce::Component* pageComponent() const noexcept { return page.get(); }

    void resized() override;
    bool keyPressed(const juce::KeyPress& key) override;

private:
    // Pages change on the next message, never inside the click that navigated
    // (that click's button belongs to the page being dropped).
    void handleAsyncUpdate() override;
    void showPageForCurrentPath();

    Props props;
    QuarnBasics::AnyCancellable subscription;
    std::optional<ModalPath> shownPage;
    std::unique_ptr<juce::Component> page;
    QuarnUI::KeyboardFocusReturn keyboardBefore;
};

} // namespace UI_Shared
