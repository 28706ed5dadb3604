#include "QuarnUI/Sources/Components/ParameterPanels/FloatParameterPanel.h"

#include "QuarnUI/Sources/Utils/TypedValue.h"

namespace QuarnUI
{

FloatParameterPanel::FloatParameterPanel(ObservedParameter observed, std::optional<std::vector<Color>> colors,
                                         std::optional<double> w, std::optional<juce::String> d)
    : parameter(std::move(observed.parameter)), observable(std::move(observed.observable)),
      indicatorStyle(indicatorStyleFor(colors)), width(w), description(std::move(d)), view(makeViewProps())
{
    // Announcements come after the parameter changed; several in one turn of the
    // message loop (a host writing automation) make one rebuild.
    subscription = observable->objectWillChange.sink([this] { triggerAsyncUpdate(); });
    addAndMakeVisible(view);
    setSize(view.getWidth(), view.getHeight());
}

FloatParameterPanel::~FloatParameterPanel()
{
    subscription.cancel();
    cancelPendingUpdate();
    // A panel that goes away in the middle of a drag leaves no gesture open in the host.
    endGesture();
}

LinearGradient FloatParameterPanel::indicatorStyleFor(const std::optional<std::vector<Color>>& colors)
{
    const auto list =
        colors.value_or(std::vector<Color>{Color::quarnPrimaryDark(), Color::quarnPrimaryLight()});
    return LinearGradient{Gradient::evenlySpaced(list), UnitPoint::leading(), UnitPoint::trailing()};
}

FloatParameterPanelView::Props FloatParameterPanel::makeViewProps()
{
    FloatParameterPanelView::Props p;
    p.name = parameter->name();
    p.description = description;
    p.width = width;
    p.indicatorValue = static_cast<double>(parameter->normalizedValue());
    p.textValue = parameter->currentValueAsText();
    p.unit = parameter->label();
    p.onPressStart = [this] { beginGesture(); };
    p.onDrag = [this](double value) { parameter->setValueNotifyingHost(static_cast<float>(value)); };
    p.onDragEnd = [this] { endGesture(); };
    p.onDoubleTap = [this] { parameter->setValueToDefault(); };
    p.onCommitValue = [this](const juce::String& text) { setFromTypedText(*parameter, text); };
    p.indicatorStyle = indicatorStyle;
    return p;
}

void FloatParameterPanel::beginGesture()
{
    // The slider pairs its presses; this is the last guard against a second begin.
    if (gestureOpen)
        parameter->endChangeGesture();
    gestureOpen = true;
    parameter->beginChangeGesture();
}

void FloatParameterPanel::endGesture()
{
    if (!gestureOpen)
        return;
    gestureOpen = false;
    parameter->endChangeGesture();
}

void FloatParameterPanel::refresh()
{
    view.setProps(makeViewProps());
}

void FloatParameterPanel::handleAsyncUpdate()
{
    refresh();
}

void FloatParameterPanel::resized()
{
    view.setBounds(getLocalBounds());
}

} // namespace QuarnUI
