#include "UI_Shared/Sources/View/LightGradient.h"

#include "QuarnUI/Sources/Theme/Gradient.h"

namespace UI_Shared
{

LightGradient::LightGradient()
{
    setInterceptsMouseClicks(false, false);
    setBufferedToImage(true);
}

void LightGradient::paint(juce::Graphics& g)
{
    const QuarnUI::LinearGradient light{QuarnUI::Gradient::light(), {0.0, 1.0}, {1.0, 0.0}};
    g.setGradientFill(light.in(getLocalBounds().toFloat()));
    g.fillAll();
}

} // namespace UI_Shared
