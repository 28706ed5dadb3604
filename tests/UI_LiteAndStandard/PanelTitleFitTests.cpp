#include "Engine/ParameterFactory.h"
#include "QuarnUI/Sources/Components/ParameterPanels/FloatParameterPanelView.h"
#include "QuarnUI/Sources/Theme/QuarnLookAndFeel.h"
#include "UI_LiteAndStandard/Sources/ContentView.h"

#include <gtest/gtest.h>

#include <iostream>

namespace UI_LiteAndStandard
{
namespace
{

using kelvane::LiteAndStandardEditionParameterType;

// The widest text a parameter shows anywhere in its range: every whole
// hundredth of the range in normalised terms, and then each value whose text
// differs in its figures or sign, found by walking the range finely.
juce::String widestText(const juce::AudioProcessorParameter& parameter, const juce::Font& font)
{
    juce::String widest;
    float widestWidth = -1.0f;
    const int steps = 200000;
    for (int i = 0; i <= steps; ++i)
    {
        const auto text = parameter.getText(static_cast<float>(i) / steps, 1024);
        if (const auto width = font.getStringWidthFloat(text); width > widestWidth)
        {
            widest = text;
            widestWidth = width;
        }
    }
    return widest;
}

// At the window's panel width, the title line shows each parameter's name and
// value whole (no shortening to "...") at the range's ends, at its default and
// at the widest value of its range.
TEST(PanelTitleFit, NamesAndValuesShowWholeAtThePanelWidth)
{
    const auto font = QuarnUI::QuarnLookAndFeel::bodyFont();
    std::cout << "parameter | value | name width | title room for the name | slack (points)\n";
    for (const auto type : {LiteAndStandardEditionParameterType::ambienceGain,
                            LiteAndStandardEditionParameterType::ambienceLowPass,
                            LiteAndStandardEditionParameterType::ambienceDelay,
                            LiteAndStandardEditionParameterType::outputGain})
    {
        const auto made = kelvane::ParameterFactory::makeParameter(type);
        ASSERT_NE(made, nullptr);
        const juce::AudioProcessorParameter& parameter = *made;
        const juce::StringArray texts{parameter.getText(0.0f, 1024), parameter.getText(1.0f, 1024),
                                      parameter.getText(parameter.getDefaultValue(), 1024),
                                      widestText(parameter, font)};
        for (const auto& text : texts)
        {
            QuarnUI::FloatParameterPanelView::Props props;
            props.name = parameter.getName(1024);
            props.textValue = text;
            props.unit = parameter.getLabel();
            props.width = static_cast<double>(ContentView::panelListWidth);
            QuarnUI::FloatParameterPanelView panel(props);
            auto& layout = panel.getLayout();

            const auto nameWidth = font.getStringWidthFloat(props.name);
            const auto nameRoom = static_cast<float>(layout.getNameLabel().getWidth());
            std::cout << props.name << " | " << text << " " << props.unit << " | " << nameWidth << " | "
                      << nameRoom << " | " << nameRoom - nameWidth << "\n";
            EXPECT_LE(nameWidth, nameRoom) << props.name << " at " << text;
            EXPECT_LE(font.getStringWidthFloat(text), static_cast<float>(panel.getValueText().getWidth()))
                << props.name << " at " << text;
            EXPECT_LE(font.getStringWidthFloat(props.unit),
                      static_cast<float>(layout.getUnitLabel().getWidth()))
                << props.name << " at " << text;
            // The title line stays inside the panel.
            EXPECT_LE(layout.getUnitLabel().getRight(), juce::roundToInt(*props.width)) << props.name;
            EXPECT_GE(layout.getNameLabel().getX(), 0) << props.name;
        }
    }
}

} // namespace
} // namespace UI_LiteAndStandard
