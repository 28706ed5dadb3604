#include "QuarnUI/Sources/Components/EllipsesIconMenu.h"

#include "QuarnUI/Sources/Icons/SymbolIcons.h"
#include "QuarnUI/Sources/Theme/QuarnTheme.h"

#include <cmath>

namespace QuarnUI
{

// The popover: a call-out box around the inset menu content. A click on the
// icon that opened it leaves it open; any other click outside closes it.
class EllipsesIconMenu::Popover : public juce::CallOutBox
{
public:
    Popover(std::unique_ptr<juce::Component> inset, juce::Rectangle<int> iconArea, juce::Component* parent,
            juce::Component& icon)
        : juce::CallOutBox(*inset, iconArea, parent), content(std::move(inset)), anchor(&icon)
    {
    }

    ~Popover() override { removeChildComponent(content.get()); }

    void inputAttemptWhenModal() override
    {
        if (!isOverAnchor())
            dismiss();
    }

private:
    // Whether the pointer is over the icon (or its overlay): asked of the pointer's
    // own record, which needs no query of the screen.
    bool isOverAnchor() const
    {
        if (anchor == nullptr)
            return false;
        for (auto& source : juce::Desktop::getInstance().getMouseSources())
            if (auto* under = source.getComponentUnderMouse())
                if (under == anchor.getComponent() || anchor->isParentOf(under))
                    return true;
        return false;
    }

    std::unique_ptr<juce::Component> content;
    juce::Component::SafePointer<juce::Component> anchor;
};

namespace
{
// The menu's content with the default inset on all four edges.
class InsetContent : public juce::Component
{
public:
    explicit InsetContent(std::unique_ptr<juce::Component> menu) : content(std::move(menu))
    {
        if (content == nullptr)
            content = std::make_unique<juce::Component>();
        addAndMakeVisible(*content);
        setSize(content->getWidth() + 2 * EllipsesIconMenu::contentInset,
                content->getHeight() + 2 * EllipsesIconMenu::contentInset);
    }

    void resized() override { content->setBounds(getLocalBounds().reduced(EllipsesIconMenu::contentInset)); }

private:
    std::unique_ptr<juce::Component> content;
};
} // namespace

EllipsesIconMenu::EllipsesIconMenu(double size, MenuContent builder)
    : iconSize(size), menuContent(std::move(builder)),
      // A single click opens; it never closes.
      press(
          *this, [this] { setShowMenu(true); }, ButtonPressHandler::Clicks::singleOnly)
{
    const auto frame = SymbolIcons::ellipsisCircleSize((float)iconSize);
    setSize((int)std::ceil(frame.getWidth()), (int)std::ceil(frame.getHeight()));
}

EllipsesIconMenu::~EllipsesIconMenu()
{
    masterReference.clear();
    popover.reset();
}

juce::CallOutBox* EllipsesIconMenu::getPopover() const noexcept
{
    return popover.get();
}

void EllipsesIconMenu::paint(juce::Graphics& g)
{
    g.setColour(quarnTheme(*this).foreground);
    g.fillPath(SymbolIcons::ellipsisCircle(getLocalBounds().toFloat()));
}

void EllipsesIconMenu::setShowMenu(bool show)
{
    if (show == showMenu)
        return;
    showMenu = show;
    if (showMenu)
        openPopover();
    else
        closePopover();
}

void EllipsesIconMenu::openPopover()
{
    juce::WeakReference<EllipsesIconMenu> weakThis(this);
    Binding<bool> binding([weakThis] { return weakThis != nullptr && weakThis->showMenu; },
                          [weakThis](const bool& show)
                          {
                              if (weakThis != nullptr)
                                  weakThis->setShowMenu(show);
                          });
    auto inset = std::make_unique<InsetContent>(menuContent ? menuContent(binding) : nullptr);

    // Inside the window's top-level component, so it works in any host window.
    auto* parent = getTopLevelComponent();
    const auto area = parent == this ? getLocalBounds() : parent->getLocalArea(this, getLocalBounds());
    popover = std::make_unique<Popover>(std::move(inset), area, parent == this ? nullptr : parent, *this);
    popover->setVisible(true);
    // Only the end of the popover still shown counts: an older one may report its end late.
    const auto generation = ++popoverGeneration;
    popover->enterModalState(true,
                             juce::ModalCallbackFunction::create(
                                 [weakThis, generation](int)
                                 {
                                     if (weakThis != nullptr && weakThis->popoverGeneration == generation)
                                         weakThis->popoverDismissed();
                                 }),
                             false);
}

void EllipsesIconMenu::closePopover()
{
    if (popover != nullptr)
        popover->dismiss();
}

void EllipsesIconMenu::popoverDismissed()
{
    // Closed from outside (a click elsewhere, Escape) or by the content: the flag follows.
    showMenu = false;
    juce::WeakReference<EllipsesIconMenu> weakThis(this);
    // Released after the modal callback has returned.
    juce::MessageManager::callAsync(
        [weakThis]
        {
            if (weakThis != nullptr && !weakThis->showMenu)
                weakThis->popover.reset();
        });
}

} // namespace QuarnUI
