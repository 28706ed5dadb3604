#include "QuarnUI/Sources/Components/ParameterPanels/FloatParameterPanelView.h"

#include "QuarnUI/Sources/Modifiers/Cursor.h"
#include "QuarnUI/Sources/Theme/Color.h"

namespace QuarnUI
{

// The bar under the slider: dark grey, filled from the left with the indicator's
// gradient up to the value, in a rounded outline. The gradient spans the whole bar,
// so a partly filled bar shows its first part.
class FloatParameterPanelView::ValueBar : public juce::Component, public juce::SettableTooltipClient
{
public:
    ValueBar() : fill([this] { repaint(); }, 0.1) {}

    void setValue(double indicatorValue, const LinearGradient& style, double height)
    {
        gradient = style;
        lineHeight = height;
        // The trimmed line covers 0 to 1 of the bar: glide within that.
        fill.setTarget(std::isfinite(indicatorValue) ? juce::jlimit(0.0, 1.0, indicatorValue) : 0.0);
        repaint();
    }

    double displayedFillWidth() const { return barFillWidth(fill.displayed(), getWidth()); }

    void paint(juce::Graphics& g) override
    {
        const auto bounds = getLocalBounds().toFloat();
        juce::Path outline;
        outline.addRoundedRectangle(bounds, static_cast<float>(lineHeight));
        g.reduceClipRegion(outline);

        g.setColour(Color::darkGray());
        g.fillRect(bounds);

        const auto filled = bounds.withWidth(static_cast<float>(displayedFillWidth()));
        if (!filled.isEmpty())
        {
            g.setGradientFill(gradient.in(bounds));
            g.fillRect(filled);
        }
    }

private:
    EaseOutAnimation fill;
    LinearGradient gradient;
    double lineHeight = 5.0;
};

FloatParameterPanelView::ContentFrames FloatParameterPanelView::contentFrames(juce::Rectangle<double> area,
                                                                              double lineHeight)
{
    ContentFrames f;
    f.bar = area.withTrimmedTop(juce::jmax(0.0, area.getHeight() - lineHeight));
    const double sliderBottom = f.bar.getY() - sliderBarSpacing - sliderBottomInset;
    f.sliderRegion = {area.getX(), sliderBottom - triangleHeight, area.getWidth(), triangleHeight};
    return f;
}

double FloatParameterPanelView::contentHeight(double lineHeight)
{
    return triangleHeight + sliderBottomInset + sliderBarSpacing + lineHeight;
}

double FloatParameterPanelView::barFillWidth(double indicatorValue, double barWidth)
{
    if (!std::isfinite(indicatorValue))
        return 0.0;
    return juce::jlimit(0.0, 1.0, indicatorValue) * barWidth;
}

juce::String FloatParameterPanelView::sliderHelpText(const juce::String& name,
                                                     const std::optional<juce::String>& description)
{
    return ParameterPanelLayout::helpText(name, description) + "\n\n" + helpLines;
}

FloatParameterPanelView::FloatParameterPanelView(Props initialProps)
    : props(std::move(initialProps)), slider(sliderProps()), bar(std::make_unique<ValueBar>()),
      layout({props.name, props.description, props.width, props.unit}, valueArea, content, background),
      fieldWatch(
          *this, [this] { setTextEditMode(false); },
          [this](const juce::Component& pressed)
          {
              const auto* field = textField.get();
              return (field != nullptr && (&pressed == field || field->isParentOf(&pressed))) ||
                     valueClickArea.isParentOf(&pressed);
          })
{
    // The keyboard rests here when the field closes: were it to go on to the
    // next control that takes it (a header button), Return would act there.
    setWantsKeyboardFocus(true);

    valueText.setFont(ParameterPanelLayout::font());
    valueText.setBorderSize({});
    valueText.setJustificationType(juce::Justification::centredRight);
    QuarnUI::cursor(valueClickArea, juce::MouseCursor::PointingHandCursor);
    valueArea.addAndMakeVisible(valueText);
    valueArea.onResize = [this] { layOutValue(); };

    // The content area only marks where the slider and the bar go: they are children
    // of the panel itself, so the triangle can reach past the area's ends.
    content.setInterceptsMouseClicks(false, false);
    content.onResize = [this] { layOutContent(); };

    attachMouseBridges();

    addAndMakeVisible(layout);
    // Over the texts it covers, under the slider and the field.
    addAndMakeVisible(valueClickArea);
    addAndMakeVisible(slider);
    addAndMakeVisible(*bar);
    setSize(juce::roundToInt(layout.panelWidth()), juce::roundToInt(ParameterPanelLayout::height));
    update();
}

FloatParameterPanelView::~FloatParameterPanelView() = default;

juce::Component& FloatParameterPanelView::getValueBar()
{
    return *bar;
}

double FloatParameterPanelView::displayedBarFillWidth() const
{
    return bar->displayedFillWidth();
}

void FloatParameterPanelView::setProps(Props newProps)
{
    props = std::move(newProps);
    update();
}

TriangleSlider::Props FloatParameterPanelView::sliderProps()
{
    TriangleSlider::Props s;
    s.value = [this] { return props.indicatorValue; };
    s.setValue = [this](double v)
    {
        if (props.onDrag)
            props.onDrag(v);
    };
    s.onEditingChanged = [this](bool isPressed) { sliderEditingChanged(isPressed); };
    s.onDoubleTap = [this]
    {
        if (props.onDoubleTap)
            props.onDoubleTap();
    };
    s.onClick = nullptr;
    s.triangleDirection = TriangleDirection::down;
    s.triangleHeight = triangleHeight;
    return s;
}

void FloatParameterPanelView::update()
{
    // In display mode the typing buffer follows the value text; while typing it
    // keeps the user's text, and only the placeholder shows the newest value.
    editSession.follow(props.textValue);

    layout.setProps({props.name, props.description, props.width, props.unit});
    layout.setContentHeight(contentHeight(props.lineHeight));

    const auto help = sliderHelpText(props.name, props.description);
    slider.getSliderBase().setHelpText(help);
    bar->setTooltip(help);
    slider.getSliderBase().refresh();
    bar->setValue(props.indicatorValue, props.indicatorStyle, props.lineHeight);

    valueText.setText(props.textValue, juce::dontSendNotification);
    valueText.setColour(juce::Label::textColourId, Color::lightGray());
    if (textField != nullptr)
        textField->setPlaceholder(props.textValue);
    valueText.setVisible(!editSession.isOpen());

    resized();
}

void FloatParameterPanelView::setTextEditMode(bool shouldEdit)
{
    if (shouldEdit == editSession.isOpen())
        return;
    if (shouldEdit)
        makeTextField();
    editSession.setOpen(shouldEdit, props.textValue);
    if (!shouldEdit)
        retireTextField();
    valueText.setVisible(!editSession.isOpen());
    layOutValue();
    if (shouldEdit)
        fieldWatch.opened();
    else
        fieldWatch.closed();
}

void FloatParameterPanelView::makeTextField()
{
    textField = std::make_unique<SingleLineTextField>();
    textField->setFont(ParameterPanelLayout::font());
    textField->onCommit = [this] { commit(); };
    // Escape drops the typing: the field closes and the value stays.
    textField->onCancel = [this] { setTextEditMode(false); };
    textField->setPlaceholder(props.textValue);
    addChildComponent(*textField);
    editSession.attach(textField.get());
    layOutValue();
}

void FloatParameterPanelView::retireTextField()
{
    editSession.attach(nullptr);
    if (textField == nullptr)
        return;
    removeChildComponent(textField.get());
    retiredTextField = std::move(textField);
    juce::MessageManager::callAsync(
        [view = juce::Component::SafePointer<FloatParameterPanelView>(this)]
        {
            if (view != nullptr)
                view->retiredTextField.reset();
        });
}

void FloatParameterPanelView::commit()
{
    const auto committed = editSession.take();
    if (!committed)
        return;
    if (props.onCommitValue)
        props.onCommitValue(*committed);
    setTextEditMode(false);
}

void FloatParameterPanelView::sliderEditingChanged(bool isPressed)
{
    // A press on the slider drops the typing, committing nothing.
    setTextEditMode(false);
    if (isPressed)
    {
        if (props.onPressStart)
            props.onPressStart();
    }
    else if (props.onDragEnd)
    {
        props.onDragEnd();
    }
}

void FloatParameterPanelView::layOutValue()
{
    const auto font = ParameterPanelLayout::font();
    double width = std::ceil(font.getStringWidthFloat(props.textValue));
    if (editSession.isOpen() && textField != nullptr)
        width = textField->preferredWidth(textField->getText(), props.textFieldWidth);
    layout.setValueWidth(width);
    valueText.setBounds(valueArea.getLocalBounds());
    const auto frames = layout.currentFrames();
    valueClickArea.setBounds(
        getLocalArea(&layout, frames.value.getUnion(frames.unit).getSmallestIntegerContainer()));
    // The field is a little taller than the title line, so typed text is not cut.
    if (textField != nullptr)
        textField->setBounds(getLocalArea(&layout, valueArea.getBounds()).expanded(0, fieldOverhang));
}

void FloatParameterPanelView::layOutContent()
{
    const auto area = getLocalArea(&layout, content.getBounds()).toDouble();
    const auto f = contentFrames(area, props.lineHeight);
    slider.setBounds(slider.boundsForRegion(f.sliderRegion.getSmallestIntegerContainer()));
    bar->setBounds(f.bar.getSmallestIntegerContainer());
}

void FloatParameterPanelView::attachMouseBridges()
{
    // The number and its unit are one value text: a click on either, or on the
    // few points between them, opens the field.
    MouseEventBridgingView onValueText;
    onValueText.onClick = [this](const MouseEvent&)
    {
        if (isEnabled())
            setTextEditMode(true);
    };
    valueClickBridge = addMouseEventBridge(valueClickArea, std::move(onValueText));

    // A click anywhere off the typing field and the slider ends the typing,
    // committing nothing: on the background, on the name and on the value bar,
    // which is no slider.
    MouseEventBridgingView offTheField;
    offTheField.onClick = [this](const MouseEvent&)
    {
        if (editSession.isOpen())
            setTextEditMode(false);
    };
    backgroundBridge = addMouseEventBridge(background, offTheField);
    nameBridge = addMouseEventBridge(layout.getNameLabel(), offTheField);
    barBridge = addMouseEventBridge(*bar, std::move(offTheField));
}

void FloatParameterPanelView::resized()
{
    // The panel's frame has a fixed size, centred in whatever space it is given.
    layout.setBounds(getLocalBounds().withSizeKeepingCentre(juce::roundToInt(layout.panelWidth()),
                                                            juce::roundToInt(ParameterPanelLayout::height)));
    layOutValue();
    layOutContent();
}

} // namespace QuarnUI
