/*
 * Builds the settings card. A private Column holds a nav bar, with a "Settings" title and a
 * "close" button, above the caller's content. The Column is handed to a RoundedCard capped at
 * maxWidth x maxHeight. SettingsView keeps a raw pointer to the Column, and its getters reach the
 * bar, the button and the content through it. The Column lays itself out with the static layout()
 * and centres itself again whenever the content resizes itself.
 */
#include "QuarnUI/Sources/View/SettingsView.h"

#include "QuarnUI/Sources/Components/Title.h"

#include <algorithm>

namespace QuarnUI
{

class SettingsView::Column : public juce::Component
{
public:
    Column(std::function<void()> onClose, std::unique_ptr<juce::Component> callerContent)
        : content(std::move(callerContent))
    {
        // closeButton is taken from the unique_ptr before the nav bar's factory moves the button
        // out of it.
        auto button = std::make_unique<PlatformButton>(
            PlatformButton::Props{"close", PlatformButton::Look::bordered, std::nullopt, std::move(onClose)});
        closeButton = button.get();
        navBar = std::make_unique<CustomNavBar>(CustomNavBar::Props{
            {}, [] { return std::make_unique<Title>("Settings"); }, [&button] { return std::move(button); }});
        addAndMakeVisible(*navBar);
        if (content != nullptr)
            addAndMakeVisible(*content);
    }

    void resized() override
    {
        // The guard stops childBoundsChanged from calling resized again while this pass sets the
        // content's bounds.
        const juce::ScopedValueSetter<bool> guard(layingOut, true);
        // The content's current size is its own: layout only positions it and clamps its width.
        // Without content the size is 0 x 0.
        const juce::Point<float> contentSize =
            content != nullptr ? juce::Point<float>((float)content->getWidth(), (float)content->getHeight())
                               : juce::Point<float>();
        const auto frames = layout(getLocalBounds().toFloat(), (float)navBar->getIdealHeight(), contentSize);
        navBar->setBounds(frames.navBar.toNearestInt());
        if (content != nullptr)
            content->setBounds(frames.content.toNearestInt());
    }

    void childBoundsChanged(juce::Component* child) override
    {
        // Content that changes its own size is centred again.
        if (!layingOut && child == content.get())
            resized();
    }

    std::unique_ptr<CustomNavBar> navBar;
    PlatformButton* closeButton = nullptr;
    std::unique_ptr<juce::Component> content;
    bool layingOut = false;
};

SettingsView::SettingsView(std::function<void()> onClose,
                           std::function<std::unique_ptr<juce::Component>()> content)
{
    // A missing content factory, or one that returns null, leaves the column with only the nav
    // bar.
    auto inner = std::make_unique<Column>(std::move(onClose), content ? content() : nullptr);
    column = inner.get();
    card = std::make_unique<RoundedCard>(maxWidth, maxHeight, std::move(inner));
    addAndMakeVisible(*card);
}

SettingsView::~SettingsView() = default;

SettingsView::Layout SettingsView::layout(juce::Rectangle<float> cardBounds, float navBarHeight,
                                          juce::Point<float> contentSize)
{
    const auto inner = cardBounds.reduced(padding);
    // Content wider than the inner column is narrowed to it. Its height is kept as it is, even
    // when it is taller than the inner area.
    const float contentWidth = std::min(contentSize.x, inner.getWidth());
    const float height = navBarHeight + spacing + contentSize.y;
    // A 500 x 300 card gives an inner area of (30, 30, 440, 240). With a 44-point bar and 200 x
    // 100 content, the height is 174 and the top is 150 - 87 = 63. The bar lands at (30, 63, 440,
    // 44) and the content at (150, 137, 200, 100).
    const float top = inner.getCentreY() - height * 0.5f;
    return {{inner.getX(), top, inner.getWidth(), navBarHeight},
            {inner.getCentreX() - contentWidth * 0.5f, top + navBarHeight + spacing, contentWidth,
             contentSize.y}};
}

CustomNavBar& SettingsView::getNavBar() noexcept
{
    // column is set once in the constructor and points to the Column the card was given.
    return *column->navBar;
}

PlatformButton& SettingsView::getCloseButton() noexcept
{
    return *column->closeButton;
}

juce::Component* SettingsView::getContent() const noexcept
{
    return column->content.get();
}

void SettingsView::resized()
{
    card->setBounds(getLocalBounds());
}

} // namespace QuarnUI
