/*
 * Builds the about card as nested components: AboutView owns a RoundedCard, which owns a Column
 * holding the nav bar (product view and Close button) and a viewport over a List of wrapped text
 * lines. The geometry lives in two static functions, layout and listLineTops, which the components
 * apply. The list takes its height from its width, so the viewport must have its bounds before the
 * list is laid out. AboutView keeps only a raw pointer to the Column, valid as long as the card
 * that owns it.
 */
#include "QuarnUI/Sources/View/AboutView.h"

#include "QuarnUI/Sources/Components/TextLine.h"
#include "QuarnUI/Sources/MouseEvents/PrimaryButton.h"
#include "QuarnUI/Sources/Utils/ScrollIndicators.h"

#include <algorithm>
#include <cmath>

namespace QuarnUI
{

// The scrolling list's content: licences, a flexible space, names, each line
// leading-aligned and wrapped to the list's width.
class AboutView::List : public juce::Component
{
public:
    List(const std::vector<juce::String>& licences, const std::vector<juce::String>& names)
    {
        auto add = [this](const juce::String& text, std::vector<std::unique_ptr<TextLine>>& into)
        {
            TextLine::Props props;
            props.text = text;
            props.wraps = true;
            // The vector owns the line; the component tree only refers to it.
            auto& line = *into.emplace_back(std::make_unique<TextLine>(props));
            addAndMakeVisible(line);
        };
        for (const auto& text : licences)
            add(text, licenceLines);
        for (const auto& text : names)
            add(text, nameLines);
    }

    // Lays the lines out at a width and takes the height they need.
    void layOut(int width)
    {
        auto heights = [width](const std::vector<std::unique_ptr<TextLine>>& lines)
        {
            std::vector<float> result;
            for (const auto& line : lines)
                result.push_back((float)line->getHeightForWidth(width));
            return result;
        };
        const auto licenceHeights = heights(licenceLines);
        const auto nameHeights = heights(nameLines);
        // For example, licence heights {20, 30} and name heights {10} give tops {0, 25, 73}: each
        // licence step adds its height plus 5, and the flexible space adds 8 + 5 more.
        const auto tops = listLineTops(licenceHeights, nameHeights);

        float bottom = 0.0f;
        for (size_t i = 0; i < tops.size(); ++i)
        {
            // Indices below the licence count are licences; the rest are offset into the names.
            auto& line = i < licenceLines.size() ? *licenceLines[i] : *nameLines[i - licenceLines.size()];
            const float h =
                i < licenceLines.size() ? licenceHeights[i] : nameHeights[i - licenceLines.size()];
            // The top is rounded, but the height is truncated to whole points.
            line.setBounds(0, (int)std::round(tops[i]), width, (int)h);
            bottom = tops[i] + h;
        }
        // The flexible space at its least length when no name follows it.
        const float spacerEnd =
            (licenceHeights.empty() ? 0.0f
                                    : tops[licenceLines.size() - 1] + licenceHeights.back() + listSpacing) +
            listSpacerLength;
        // With licences {20, 30} and no names, bottom is 55 but the space ends at 25 + 30 + 5 + 8
        // = 68, so the list is 68 high. With no lines at all it is 8 high.
        setSize(width, (int)std::ceil(std::max(bottom, spacerEnd)));
    }

    std::vector<juce::Component*> lines() const
    {
        std::vector<juce::Component*> result;
        for (const auto& line : licenceLines)
            result.push_back(line.get());
        for (const auto& line : nameLines)
            result.push_back(line.get());
        return result;
    }

private:
    std::vector<std::unique_ptr<TextLine>> licenceLines;
    std::vector<std::unique_ptr<TextLine>> nameLines;
};

// The card's content: the bar, a flexible space and the scrolling list.
class AboutView::Column : public juce::Component
{
public:
    Column(std::unique_ptr<juce::Component> product, std::function<void()> onClose,
           const std::vector<juce::String>& licences, const std::vector<juce::String>& names)
        : list(licences, names)
    {
        auto button = std::make_unique<PlatformButton>(PlatformButton::Props{
            "Close", PlatformButton::Look::plain, PlatformButton::standardBlue(), std::move(onClose)});
        // The raw pointer is taken before ownership of the button moves into the nav bar.
        closeButton = button.get();
        // The builders capture locals by reference, so they are valid only while this statement
        // runs.
        navBar = std::make_unique<CustomNavBar>(CustomNavBar::Props{
            [&product] { return std::move(product); }, {}, [&button] { return std::move(button); }});
        addAndMakeVisible(*navBar);

        showScrollIndicators(scrollView, true, false);
        // Not owned by the viewport: the list is a member of this column.
        scrollView.setViewedComponent(&list, false);
        addAndMakeVisible(scrollView);
    }

    void resized() override
    {
        const auto frames = layout(getLocalBounds().toFloat(), (float)navBar->getIdealHeight());
        navBar->setBounds(frames.navBar.toNearestInt());
        scrollView.setBounds(frames.scrollView.toNearestInt());
        // The first pass gives the list a height from the widest visible width.
        list.layOut(scrollView.getMaximumVisibleWidth());
        // The width without a scroll bar may change once the list's height is known.
        list.layOut(scrollView.getMaximumVisibleWidth());
    }

    std::unique_ptr<CustomNavBar> navBar;
    PlatformButton* closeButton = nullptr;
    PrimaryButtonViewport scrollView;
    List list;
};

AboutView::AboutView(std::vector<juce::String> softwareLicenses, std::vector<juce::String> developerNames,
                     std::function<void()> onClose, std::function<std::unique_ptr<juce::Component>()> product)
{
    // An empty product builder leaves the bar without a picture.
    auto content = std::make_unique<Column>(product ? product() : nullptr, std::move(onClose),
                                            softwareLicenses, developerNames);
    column = content.get();
    // The card takes the column; column stays a non-owning pointer.
    card = std::make_unique<RoundedCard>(maxWidth, maxHeight, std::move(content));
    addAndMakeVisible(*card);
}

AboutView::~AboutView() = default;

AboutView::Layout AboutView::layout(juce::Rectangle<float> cardBounds, float navBarHeight)
{
    const auto inner = cardBounds.reduced(padding);
    // The free height is clamped at zero, so a small card gives an empty list rather than a
    // negative height. For example, a 500 x 300 card with a 44-high bar has an inner area of 460 x
    // 260, free space 260 - 44 - 20 = 196, and a 98-high list at the bottom.
    const float free = std::max(0.0f, inner.getHeight() - navBarHeight - 2.0f * spacing);
    const float listHeight = free * 0.5f;
    return {{inner.getX(), inner.getY(), inner.getWidth(), navBarHeight},
            {inner.getX(), inner.getBottom() - listHeight, inner.getWidth(), listHeight}};
}

std::vector<float> AboutView::listLineTops(const std::vector<float>& licenceHeights,
                                           const std::vector<float>& nameHeights)
{
    std::vector<float> tops;
    float y = 0.0f;
    for (float h : licenceHeights)
    {
        tops.push_back(y);
        y += h + listSpacing;
    }
    // After the last licence, y already includes one spacing; the flexible space adds its least
    // length and another spacing.
    y += listSpacerLength + listSpacing;
    for (float h : nameHeights)
    {
        tops.push_back(y);
        y += h + listSpacing;
    }
    return tops;
}

CustomNavBar& AboutView::getNavBar() noexcept
{
    // column is set in the constructor and lives as long as card.
    return *column->navBar;
}

PlatformButton& AboutView::getCloseButton() noexcept
{
    return *column->closeButton;
}

juce::Viewport& AboutView::getScrollView() noexcept
{
    return column->scrollView;
}

std::vector<juce::Component*> AboutView::getListLines() const
{
    return column->list.lines();
}

void AboutView::resized()
{
    card->setBounds(getLocalBounds());
}

} // namespace QuarnUI
