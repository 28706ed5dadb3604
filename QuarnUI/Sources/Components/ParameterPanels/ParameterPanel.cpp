/*
 * Builds, and swaps when needed, the child panel for one observable host parameter. The
 * constructor picks a kind with kindFor, builds the matching child in rebuild and subscribes to
 * the parameter's objectWillChange. Each announcement schedules an async update whose handler
 * calls refresh: a changed kind rebuilds the child, otherwise update pushes the new name and value
 * into the bool or choice view's props. The bool and choice views get callbacks, toggle and
 * choose, that write the parameter inside a begin/end change gesture.
 */
#include "QuarnUI/Sources/Components/ParameterPanels/ParameterPanel.h"

#include "QuarnUI/Sources/Components/ParameterPanels/BoolParameterPanelView.h"
#include "QuarnUI/Sources/Components/ParameterPanels/ChoiceParameterPanelView.h"
#include "QuarnUI/Sources/Components/ParameterPanels/FloatParameterPanel.h"

namespace QuarnUI
{

ParameterPanel::Kind ParameterPanel::kindFor(const QuarnBasics::AudioProcessorParameter& p)
{
    // The boolean test runs first, so a boolean parameter gets the on/off panel whatever value
    // texts it lists; a parameter with no text or one text falls through to the float panel.
    if (p.isBoolean())
        return Kind::boolean;
    if (p.allValueStrings().size() >= 2)
        return Kind::choice;
    return Kind::floating;
}

ParameterPanel::ParameterPanel(ObservedParameter observed, std::optional<std::vector<Color>> panelColors,
                               std::optional<double> panelWidth, std::optional<juce::String> panelDescription)
    : parameter(std::move(observed)), colors(std::move(panelColors)), width(panelWidth),
      descritpion(std::move(panelDescription))
{
    rebuild(kindFor(*parameter.parameter));
    // The sink only schedules work: juce::AsyncUpdater folds any number of triggers made before
    // the next message-loop turn into one handleAsyncUpdate call on the message thread.
    subscription = parameter.observable->objectWillChange.sink([this] { triggerAsyncUpdate(); });
    // The height is always the layout's fixed height; with no width given the panel is
    // defaultWidth wide, e.g. 400 x 58.
    setSize(juce::roundToInt(width.value_or(ParameterPanelLayout::defaultWidth)),
            juce::roundToInt(ParameterPanelLayout::height));
}

ParameterPanel::~ParameterPanel()
{
    // The subscription is cancelled first, so no announcement can trigger a new update after the
    // pending one has been dropped.
    subscription.cancel();
    cancelPendingUpdate();
}

BoolParameterPanelView* ParameterPanel::boolPanel() const noexcept
{
    // The cast is sound because rebuild sets kind and panel together, so kind names the concrete
    // type that panel holds.
    return kind == Kind::boolean ? static_cast<BoolParameterPanelView*>(panel.get()) : nullptr;
}

ChoiceParameterPanelView* ParameterPanel::choicePanel() const noexcept
{
    return kind == Kind::choice ? static_cast<ChoiceParameterPanelView*>(panel.get()) : nullptr;
}

FloatParameterPanel* ParameterPanel::floatPanel() const noexcept
{
    return kind == Kind::floating ? static_cast<FloatParameterPanel*>(panel.get()) : nullptr;
}

void ParameterPanel::handleAsyncUpdate()
{
    refresh();
}

void ParameterPanel::refresh()
{
    const auto newKind = kindFor(*parameter.parameter);
    // Rebuilding only on a kind change keeps the same child, and so a float panel's running drag,
    // across ordinary value changes.
    if (newKind != kind || panel == nullptr)
        rebuild(newKind);
    else
        update();
}

void ParameterPanel::rebuild(Kind newKind)
{
    // The old panel goes first: a float panel in the middle of a drag ends its gesture.
    panel.reset();
    // kind is set before the new panel exists, matching the switch below, so the typed accessors
    // never cast to the wrong type.
    kind = newKind;
    auto& p = *parameter.parameter;
    switch (kind)
    {
    case Kind::boolean:
        // The props are a snapshot: any non-zero normalized value shows as on, and update
        // refreshes them later.
        panel = std::make_unique<BoolParameterPanelView>(
            BoolParameterPanelView::Props{p.name(), descritpion, width, p.normalizedValue() != 0.0f,
                                          [this] { toggle(); }},
            colors);
        break;
    case Kind::choice:
        panel = std::make_unique<ChoiceParameterPanelView>(ChoiceParameterPanelView::Props{
            p.name(), descritpion, width, p.allValueStrings(), p.currentValueAsText(),
            [this](const juce::String& text) { choose(text); }});
        break;
    case Kind::floating:
        // The float panel gets a copy of ObservedParameter, whose shared pointers share ownership
        // of the parameter with this panel.
        panel = std::make_unique<FloatParameterPanel>(parameter, colors, width, descritpion);
        break;
    }
    // resized gives the new child this component's full bounds; a rebuild after construction gets
    // no resize call of its own.
    addAndMakeVisible(*panel);
    resized();
}

void ParameterPanel::update()
{
    auto& p = *parameter.parameter;
    if (auto* b = boolPanel())
    {
        // The props are copied, so description, width and the toggle callback stay as they are and
        // only name and value change.
        auto props = b->getProps();
        props.name = p.name();
        props.value = p.normalizedValue() != 0.0f;
        b->setProps(std::move(props));
    }
    else if (auto* c = choicePanel())
    {
        auto props = c->getProps();
        props.name = p.name();
        props.values = p.allValueStrings();
        props.selected = p.currentValueAsText();
        c->setProps(std::move(props));
    }
    // A float panel follows the parameter through its own subscription.
}

void ParameterPanel::toggle()
{
    auto& p = *parameter.parameter;
    p.beginChangeGesture();
    // A normalized value of 0 becomes 1; any other, e.g. 0.5, becomes 0.
    p.setValueNotifyingHost(p.normalizedValue() == 0.0f ? 1.0f : 0.0f);
    p.endChangeGesture();
}

void ParameterPanel::choose(const juce::String& text)
{
    auto& p = *parameter.parameter;
    p.beginChangeGesture();
    // The chosen menu text is mapped back to a normalized value by the parameter itself.
    p.setValueNotifyingHost(p.getValueForText(text));
    p.endChangeGesture();
}

void ParameterPanel::resized()
{
    // A rebuild calls resized too, so the guard is kept for any call made while panel is empty.
    if (panel != nullptr)
        panel->setBounds(getLocalBounds());
}

} // namespace QuarnUI
