#pragma once

#include "QuarnUI/Sources/Components/ButtonPressHandler.h"
#include "QuarnUI/Sources/State/Binding.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace QuarnUI
{

// An ellipsis-in-a-ring icon that opens a popover menu. A click on the icon
// opens the menu (it never closes it); the menu's content may close it through
// the binding it is given, and a click outside the popover closes it too.
class EllipsesIconMenu : public juce::Component
{
public:
    using MenuContent = std::function<std::unique_ptr<juce::Component>(Binding<bool> showMenu)>;

    // The view layer's default inset around the menu's content.
    static constexpr int contentInset = 16;

    EllipsesIconMenu(double iconSize, MenuContent menuContent);
    ~EllipsesIconMenu() override;

    bool isMenuShown() const noexcept { return showMenu; }
    // The popover while the menu is shown.
    juce::CallOutBox* getPopover() const noexcept;

    void paint(juce::Graphics& g) override;

private:
    class Popover;

    void setShowMenu(bool show);
    void openPopover();
    void closePopover();
    void popoverDismissed();

    double iconSize;
    MenuContent menuContent;
    bool showMenu = false;
    std::unique_ptr<Popover> popover;
    int popoverGeneration = 0;
    ButtonPressHandler press;
    juce::WeakReference<EllipsesIconMenu>::Master masterReference;
    friend class juce::WeakReference<EllipsesIconMenu>;
};

} // namespace QuarnUI
