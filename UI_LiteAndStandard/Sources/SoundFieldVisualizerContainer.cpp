#include "UI_LiteAndStandard/Sources/SoundFieldVisualizerContainer.h"

#include "QuarnUI/Sources/Theme/Color.h"
#include "QuarnUI/Sources/Theme/KeptPicture.h"

namespace UI_LiteAndStandard::SoundFieldVisualizer
{

Container::Container(Props props, UI_Shared::AnimationClock clock)
{
    KELVANE_PRECONDITION(props.processor != nullptr, "the sound field needs the processor");
    setInterceptsMouseClicks(false, false);
    addAndMakeVisible(card);
    // The card with its shadows and the dots changes only with the size: one
    // picture under the moving circles, on the window's plain background.
    card.setBackdrop(QuarnUI::Color::background().toColour());
    QuarnUI::KeptPicture::keep(card);
    // Each role from a freshly read parameter array, in the engine's order.
    circlesView = std::make_unique<Circles>(Circles::Props{props.processor->parameterAt(0),
                                                           props.processor->parameterAt(1),
                                                           props.processor->parameterAt(2)},
                                            std::move(clock));
    addAndMakeVisible(*circlesView);
}

Container::~Container() = default;

void Container::resized()
{
    card.setBounds(getLocalBounds());
    circlesView->setBounds(card.cardBounds());
}

} // namespace UI_LiteAndStandard::SoundFieldVisualizer
