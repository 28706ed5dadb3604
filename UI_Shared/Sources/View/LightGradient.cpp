/*
 * Fills the component with the light gradient from its bottom-left to its top-right corner, lets
 * every click pass through, and keeps the painted picture between paints.
 */
#include "UI_Shared/Sources/View/LightGradient.h"

#include "QuarnUI/Sources/Theme/Gradient.h"
#include "QuarnUI/Sources/Theme/KeptPicture.h"

namespace UI_Shared
{

LightGradient::LightGradient()
{
    setInterceptsMouseClicks(false, false);
    QuarnUI::KeptPicture::keep(*this);
}

void LightGradient::paint(juce::Graphics& g)
{
    const QuarnUI::LinearGradient light{QuarnUI::Gradient::light(), {0.0, 1.0}, {1.0, 0.0}};
    g.setGradientFill(light.in(getLocalBounds().toFloat()));
    g.fillAll();
}

} // namespace UI_Shared
