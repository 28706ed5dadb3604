/*
 * Lays out the three band tabs, with High at the top, a divider under each, and the Link Bands
 * switch below them. A static `layout` computes every rectangle from the switch's size, and
 * `resized` and `paint` centre that same column vertically. `setProps` creates the tabs on the
 * first call and updates them in place afterwards. It subscribes to a new plug-in state only when
 * the state object changes. That subscription selects Mid whenever bands are linked and keeps the
 * switch's look in step. The switch computes its capsule from a style and widens the frame to fit
 * the icon beside the text.
 */
#include "UI_Multiband/Sources/View/ParameterPanelTabsView.h"

#include "Platform/Precondition.h"
#include "QuarnUI/Sources/Shapes/LinkIcon.h"
#include "QuarnUI/Sources/Styles/BorderedCapsuleButtonStyle.h"
#include "QuarnUI/Sources/Theme/QuarnLookAndFeel.h"

namespace UI_Multiband
{

namespace
{

// Iteration order for the tabs, matching the row indices `rowOf` gives.
constexpr std::array<TabState::Tab, 3> topToBottom{TabState::Tab::high, TabState::Tab::mid,
                                                   TabState::Tab::low};

// Maps a band to its index in `tabs` and in the layout's arrays.
std::size_t rowOf(TabState::Tab band)
{
    switch (band)
    {
    case TabState::Tab::high:
        return 0;
    case TabState::Tab::mid:
        return 1;
    case TabState::Tab::low:
        return 2;
    }
    // Reached only for a value outside the three enumerators.
    KELVANE_PRECONDITION(false, "a band is low, mid or high");
}

const juce::String linkBandsText{"Link Bands"};

} // namespace

ParameterPanelTabsView::LinkBandsButton::LinkBandsButton()
    : QuarnUI::PrimaryButtonOnly<juce::Button>(linkBandsText)
{
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

void ParameterPanelTabsView::LinkBandsButton::setLinked(bool isNowLinked)
{
    // Repaints only on an actual change of the linked flag.
    if (linked != isNowLinked)
    {
        linked = isNowLinked;
        repaint();
    }
}

QuarnUI::AnyButtonStyle ParameterPanelTabsView::LinkBandsButton::style() const
{
    // The outline takes the primary light colour while bands are linked and light grey otherwise.
    return QuarnUI::BorderedCapsuleButtonStyle(
        linked ? QuarnUI::Color::quarnPrimaryLight() : QuarnUI::Color::lightGray(), QuarnUI::Color::gray());
}

QuarnUI::ButtonLook ParameterPanelTabsView::LinkBandsButton::look(bool pressed) const
{
    // The style gives a body sized for the text alone, and the frame is then widened for the icon.
    // For example, a text width of 70.3 rounds up to 71, so the label is max(minimum, 24 + 8 + 71
    // = 103) wide and at least 20 high. The frame adds the insets on each axis.
    auto result = style().makeBody({linkBandsText, pressed, isEnabled(), std::nullopt});
    // The label is the icon and the text side by side.
    const auto textWidth = std::ceil(static_cast<double>(result.font.getStringWidthFloat(linkBandsText)));
    const auto labelWidth = juce::jmax(QuarnUI::ButtonStyle::minimumLabelWidth,
                                       static_cast<double>(iconWidth + iconSpacing) + textWidth);
    const auto labelHeight = juce::jmax(static_cast<double>(iconHeight), result.labelFrame.getHeight());
    result.labelFrame = result.labelFrame.withSize(labelWidth, labelHeight);
    result.frame = result.frame.withSize(labelWidth + result.insets.getLeftAndRight(),
                                         labelHeight + result.insets.getTopAndBottom());
    return result;
}

juce::Rectangle<int> ParameterPanelTabsView::LinkBandsButton::idealSize() const
{
    const auto shown = look(false);
    // The ideal size includes the look's margin, with its origin moved to zero.
    return shown.frame.getSmallestIntegerContainer().expanded(shown.margin()).withZeroOrigin();
}

// Offset that centres the frame in the button's bounds. Painting and hit testing both use it, so
// they agree.
juce::Point<float> ParameterPanelTabsView::LinkBandsButton::origin() const
{
    const auto frame = look(false).frame;
    return {(static_cast<float>(getWidth()) - static_cast<float>(frame.getWidth())) / 2.0f,
            (static_cast<float>(getHeight()) - static_cast<float>(frame.getHeight())) / 2.0f};
}

bool ParameterPanelTabsView::LinkBandsButton::hitTest(int x, int y)
{
    // The point is made relative to the frame before the look decides the hit, so margin pixels
    // outside it are not clicks.
    return look(false).hits(juce::Point<float>(static_cast<float>(x), static_cast<float>(y)) - origin());
}

void ParameterPanelTabsView::LinkBandsButton::paintButton(juce::Graphics& g, bool, bool down)
{
    const auto shown = look(down);
    const auto at = origin();
    // The capsule without a text, then the icon and the text in the label's colour.
    shown.paint(g, {}, at);

    // The press scale is applied around the frame's centre, so the icon and text shrink or grow
    // with the drawn capsule.
    const auto frame = shown.frame.toFloat().translated(at.x, at.y);
    const auto scale = static_cast<float>(shown.scale);
    juce::Graphics::ScopedSaveState state(g);
    g.addTransform(juce::AffineTransform::scale(scale, scale, frame.getCentreX(), frame.getCentreY()));
    const auto label = shown.labelFrame.toFloat().translated(at.x, at.y);
    const auto textWidth = std::ceil(shown.font.getStringWidthFloat(linkBandsText));
    const auto contentWidth = iconWidth + iconSpacing + textWidth;
    // The icon, the gap and the text are centred as one block inside the label. The icon takes the
    // left 24 pixels, vertically centred at 20 high, then 8 pixels are dropped before the text.
    auto content = label.withSizeKeepingCentre(contentWidth, label.getHeight());
    const auto icon = content.removeFromLeft(iconWidth).withSizeKeepingCentre(iconWidth, iconHeight);
    content.removeFromLeft(iconSpacing);

    g.setColour(shown.textColor);
    // The icon path is built for the icon rectangle and moved to its top-left corner.
    g.fillPath(QuarnUI::LinkIcon().path(icon), juce::AffineTransform::translation(icon.getX(), icon.getY()));
    g.setFont(shown.font);
    g.drawText(linkBandsText, content, juce::Justification::centredLeft, false);
}

ParameterPanelTabsView::Layout ParameterPanelTabsView::layout(juce::Rectangle<int> linkBandsSize)
{
    Layout result;
    // Each row adds the tab height, a gap, a one-pixel divider and another gap. After three rows,
    // y = 3 × (Tab::height + 17). Then 25 + 8 more pixels come before the switch.
    int y = 0;
    for (std::size_t row = 0; row < 3; ++row)
    {
        result.tabs[row] = {0, y, width, Tab::height};
        y += Tab::height + spacing;
        result.dividers[row] = {0, y, width, 1};
        y += 1 + spacing;
    }
    y += gapAboveLinkBands + spacing;
    // The switch is centred horizontally in the 250-pixel column.
    result.linkBands = linkBandsSize.withPosition((width - linkBandsSize.getWidth()) / 2, y);
    // The column's height ends at the switch's bottom edge.
    result.height = result.linkBands.getBottom();
    return result;
}

// `props` starts empty, so the first `setProps` sees a changed state and subscribes.
ParameterPanelTabsView::ParameterPanelTabsView(Props initialProps)
{
    // Only the state is toggled here; the button's look follows through the subscription's
    // `refreshLinkBands`.
    linkBands.onClick = [this] { props.state->setLinkBands(!props.state->linkBands()); };
    addAndMakeVisible(linkBands);
    setProps(std::move(initialProps));
}

ParameterPanelTabsView::~ParameterPanelTabsView() = default;

// All three tabs share the tab state and plug-in state, and each gets its own band from the solo
// service.
Tab::Props ParameterPanelTabsView::tabProps(TabState::Tab band) const
{
    return {props.tabState, props.state, props.service->band(band)};
}

void ParameterPanelTabsView::setProps(Props newProps)
{
    KELVANE_PRECONDITION(newProps.tabState != nullptr, "the tabs need the window's tab state");
    KELVANE_PRECONDITION(newProps.state != nullptr, "the tabs need the plug-in state");
    KELVANE_PRECONDITION(newProps.service != nullptr, "the tabs need a solo service");
    // Compared before the move, while the new pointer is still in `newProps`.
    const auto stateChanged = props.state != newProps.state;
    props = std::move(newProps);

    for (const auto band : topToBottom)
    {
        auto& slot = tabs[rowOf(band)];
        // Tabs are created once and then only get new props, so the children and their
        // subscriptions persist.
        if (slot == nullptr)
        {
            slot = std::make_unique<Tab>(tabProps(band));
            addAndMakeVisible(*slot);
        }
        else
        {
            slot->setProps(tabProps(band));
        }
    }

    // Assigning `linkRule` drops the previous subscription, so only the current state drives the
    // rule.
    if (stateChanged)
    {
        // Linking selects Mid: handled on the message thread after the change it announces.
        linkRule = props.state->objectWillChange.eraseToAnyPublisher().receiveOnMessageThread().sink(
            [this]
            {
                // Any announcement while linked selects Mid again, so the selection stays on Mid
                // for as long as bands are linked.
                if (props.state->linkBands())
                    props.tabState->setCurrent(TabState::Tab::mid);
                refreshLinkBands();
            });
    }
    // Runs on every `setProps`, so the switch matches a state that was already linked.
    refreshLinkBands();
    // Re-lays out the tabs, since new props can come before any size change.
    resized();
}

void ParameterPanelTabsView::refreshLinkBands()
{
    linkBands.setLinked(props.state->linkBands());
}

Tab& ParameterPanelTabsView::tab(TabState::Tab band)
{
    // Valid once the constructor's `setProps` has created all three tabs.
    return *tabs[rowOf(band)];
}

int ParameterPanelTabsView::idealHeight() const
{
    // Uses the same layout as `resized`, so the reported height fits the column exactly.
    return layout(linkBands.idealSize()).height;
}

void ParameterPanelTabsView::resized()
{
    const auto parts = layout(linkBands.idealSize());
    // The column sits centred in the height it is given.
    const auto top = (getHeight() - parts.height) / 2;
    for (std::size_t row = 0; row < 3; ++row)
        if (tabs[row] != nullptr)
            tabs[row]->setBounds(parts.tabs[row].translated(0, top));
    linkBands.setBounds(parts.linkBands.translated(0, top));
}

void ParameterPanelTabsView::paint(juce::Graphics& g)
{
    const auto parts = layout(linkBands.idealSize());
    // Uses the same offset as `resized`, so each divider lies in the gap under its tab.
    const auto top = (getHeight() - parts.height) / 2;
    g.setColour(QuarnUI::Color::lightGray());
    for (const auto& divider : parts.dividers)
        g.fillRect(divider.translated(0, top));
}

} // namespace UI_Multiband
