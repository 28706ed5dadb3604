#pragma once

#include "QuarnUI/Sources/Components/ParameterPanels/ParameterPanelLayout.h"
#include "QuarnUI/Sources/Components/SingleLineTextField.h"
#include "QuarnUI/Sources/Components/TextEditSession.h"
#include "QuarnUI/Sources/Components/TriangleSlider.h"
#include "QuarnUI/Sources/Components/TypingFieldWatch.h"
#include "QuarnUI/Sources/MouseEvents/MouseEventBridge.h"
#include "QuarnUI/Sources/Theme/Gradient.h"
#include "QuarnUI/Sources/Utils/EaseOutAnimation.h"

#include <functional>
#include <optional>

namespace QuarnUI
{

// One continuous value as a strip: the name, the value text and unit, and a
// down-pointing triangle over a bar that fills with a gradient up to the value. It
// knows nothing of parameters: it shows what it is given and reports what the user
// does through the callbacks.
//
// Its edit state (whether the value text is being typed, and the typing) is its
// own and survives every props update. The typing field exists only while the
// user types: a text editor, even hidden, keeps the framework polling the pointer
// and blinking its caret for as long as it lives. The whole value text, its unit
// and the gap between them included, opens the field; Return or Tab commits
// it, and a closing field leaves the keyboard with the panel, where no key does
// anything.
class FloatParameterPanelView : public juce::Component
{
public:
    static constexpr const char* helpLines =
        "Double click: Reset the parameter to its default value\nClick the text value: Keyboard input mode";
    static constexpr double triangleHeight = 20.0;
    static constexpr double sliderBottomInset = 8.0;
    static constexpr double sliderBarSpacing = 4.0;
    // How far the typing field reaches above and below the title line.
    static constexpr int fieldOverhang = 2;

    struct Props
    {
        juce::String name;
        std::optional<juce::String> description;
        std::optional<double> width;
        double indicatorValue = 0.0;
        juce::String textValue;
        juce::String unit;
        std::function<void()> onPressStart;
        std::function<void(double)> onDrag;
        std::function<void()> onDragEnd;
        std::function<void()> onDoubleTap;
        std::function<void(const juce::String&)> onCommitValue;
        LinearGradient indicatorStyle;
        double lineHeight = 5.0;
        double textFieldWidth = 58.0;
        double textFieldMargin = 2.0;
    };

    // Where the slider region and the bar sit inside the content area.
    struct ContentFrames
    {
        juce::Rectangle<double> sliderRegion;
        juce::Rectangle<double> bar;
    };
    static ContentFrames contentFrames(juce::Rectangle<double> content, double lineHeight);
    // Height the slider and the bar need.
    static double contentHeight(double lineHeight);
    // Width of the filled part of a bar of the given width: the value's share of it,
    // within the bar.
    static double barFillWidth(double indicatorValue, double barWidth);

    // The slider's help: the name, the description when there is one, and the two
    // help lines, separated by empty lines.
    static juce::String sliderHelpText(const juce::String& name,
                                       const std::optional<juce::String>& description);

    explicit FloatParameterPanelView(Props props);
    ~FloatParameterPanelView() override;

    // A rebuild with new values; the edit state stays.
    void setProps(Props newProps);
    const Props& getProps() const noexcept { return props; }

    bool isTextEditMode() const noexcept { return editSession.isOpen(); }
    // The edit buffer: the field's text while typing, the value text otherwise.
    juce::String tmpValue() const { return editSession.buffer(); }

    ParameterPanelLayout& getLayout() noexcept { return layout; }
    TriangleSlider& getSlider() noexcept { return slider; }
    // The typing field while the value text is being typed, nothing otherwise.
    SingleLineTextField* getTextField() noexcept { return textField.get(); }
    juce::Component& getValueText() noexcept { return valueText; }
    // Where a click opens the field: the number, the unit and the gap between them.
    juce::Component& getValueClickArea() noexcept { return valueClickArea; }
    juce::Component& getBackground() noexcept { return background; }
    juce::Component& getValueBar();
    // The bar's filled width as drawn now (it glides to new values).
    double displayedBarFillWidth() const;

    void resized() override;

private:
    class ValueBar;
    struct ValueArea : juce::Component
    {
        std::function<void()> onResize;
        void resized() override
        {
            if (onResize)
                onResize();
        }
    };
    struct ContentArea : juce::Component
    {
        std::function<void()> onResize;
        void resized() override
        {
            if (onResize)
                onResize();
        }
    };

    void update();
    void setTextEditMode(bool shouldEdit);
    void makeTextField();
    void retireTextField();
    void commit();
    void sliderEditingChanged(bool isPressed);
    void layOutValue();
    void layOutContent();
    void attachMouseBridges();
    TriangleSlider::Props sliderProps();

    Props props;

    juce::Component background;
    ValueArea valueArea;
    juce::Label valueText;
    juce::Component valueClickArea;
    std::unique_ptr<SingleLineTextField> textField;
    // A closed field waits here for the next message: it may be closing from
    // inside its own key handling.
    std::unique_ptr<SingleLineTextField> retiredTextField;
    TextEditSession editSession{juce::String()};
    ContentArea content;
    TriangleSlider slider;
    std::unique_ptr<ValueBar> bar;
    ParameterPanelLayout layout;
    std::unique_ptr<MouseEventBridge> valueClickBridge;
    std::unique_ptr<MouseEventBridge> backgroundBridge;
    std::unique_ptr<MouseEventBridge> nameBridge;
    std::unique_ptr<MouseEventBridge> barBridge;
    // Last: it stops watching before anything it calls goes.
    TypingFieldWatch fieldWatch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FloatParameterPanelView)
};

} // namespace QuarnUI
