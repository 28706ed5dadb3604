#pragma once

#include "QuarnBasics/Sources/ObservableAudioProcessorParameter.h"
#include "QuarnUI/Sources/Theme/Gradient.h"
#include "UI_Shared/Sources/Services/EaseOutValue.h"
#include "UI_Shared/Sources/View/GlowingRing.h"
#include "UI_Shared/Sources/View/SoundFieldGeometry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

// The sound-field picture: a fixed field of dot rings under three circles whose
// size, opacity and glow follow the ambience parameters. Each edition adds its
// own container that chooses the three parameters.
namespace UI_Shared::SoundFieldVisualizer
{

// One ring of dark-grey dots around the centre of the component.
class CircularDots : public juce::Component
{
public:
    struct Props
    {
        double radius = 0.0;
        int divisions = 12;
    };

    explicit CircularDots(Props props);
    void setProps(Props props);
    const Props& getProps() const noexcept { return props; }

    void paint(juce::Graphics& g) override;

private:
    Props props;
};

// The centre dot and ten rings of twelve dots, cut at the component's edges. It
// is drawn once per size into an offscreen picture.
class BackGround : public juce::Component
{
public:
    struct Props
    {
        std::vector<double> scales = defaultScales();
    };

    BackGround();
    explicit BackGround(Props props);

    void paint(juce::Graphics& g) override;
    void resized() override;

    const std::vector<std::unique_ptr<CircularDots>>& rings() const noexcept { return ringViews; }

private:
    Props props;
    std::vector<std::unique_ptr<CircularDots>> ringViews;
};

// A glowing ring drawn once and kept while it does not change.
struct RingPicture
{
    GlowingRing ring;
    float pixelsPerPoint = 0.0f;
    juce::Rectangle<int> area; // in pixels
    juce::Image image;
    float clearWithin = 0.0f; // pixels from the ring's centre that the picture leaves clear
};

// The three circles. Each value moves to a new target with an ease-out of
// `animationDuration` (none while the toolkit's animations are off), on the
// injectable clock.
class CirclesView : public juce::Component, private juce::Timer
{
public:
    struct Props
    {
        QuarnUI::LinearGradient linearGradient;
        double animationDuration = SoundFieldVisualizer::animationDuration;
        CirclesValues values;
    };

    explicit CirclesView(Props props, AnimationClock clock = systemAnimationClock());
    ~CirclesView() override;

    void setProps(Props props);
    const Props& getProps() const noexcept { return props; }

    // What the view's timer does at each frame while it animates: repaints
    // what moved since the last frame.
    void advanceFrame();

    // The values as drawn now, part way through any running animation.
    CirclesValues currentValues() const;
    bool isAnimating() const;

    void paint(juce::Graphics& g) override;

    // What a repaint must cover when the picture in `frame` goes from `before`
    // to `after`: each circle that changed, at the larger of its two sizes.
    static juce::Rectangle<int> changedArea(juce::Rectangle<float> frame, const CirclesValues& before,
                                            const CirclesValues& after);

private:
    void timerCallback() override;
    // Repaints only what moved since the last request (and whatever a paint
    // drew differently meanwhile).
    void repaintChanges();
    void paintMiddleCircle(juce::Graphics& g, const CirclesValues& values,
                           juce::Rectangle<float> frame) const;
    void paintInnerCircle(juce::Graphics& g, const CirclesValues& values, juce::Rectangle<float> frame) const;

    Props props;
    AnimationClock clock;
    std::array<EaseOutValue, 6> animated;
    mutable RingPicture middlePicture, innerPicture;
    std::optional<CirclesValues> requested;
    mutable juce::Rectangle<int> drawnDifferently;
};

// Glow intensities and the mapping of the three parameters onto the circles.
// Observes each parameter: any change it announces updates the circles.
template <QuarnBasics::ObservableAudioProcessorParameter Parameter> class Circles : public juce::Component
{
public:
    struct Props
    {
        std::shared_ptr<Parameter> ambienceGain;
        std::shared_ptr<Parameter> ambienceLowPass;
        std::shared_ptr<Parameter> ambienceDelay;
    };

    static constexpr double middleGlowIntensity = 0.8;
    static constexpr double innerGlowIntensity = 0.5;

    explicit Circles(Props initialProps, AnimationClock clock = systemAnimationClock())
        : view(CirclesView::Props{circlesGradient(), animationDuration, {}}, std::move(clock))
    {
        setInterceptsMouseClicks(false, false);
        addAndMakeVisible(view);
        setProps(std::move(initialProps), true);
    }

    void setProps(Props newProps) { setProps(std::move(newProps), false); }

    // The values for the parameters as they are now.
    CirclesValues values() const
    {
        return circlesValues(props.ambienceGain->normalizedValue(), props.ambienceLowPass->normalizedValue(),
                             props.ambienceDelay->normalizedValue(), middleGlowIntensity, innerGlowIntensity);
    }

    const CirclesView& circlesView() const noexcept { return view; }
    CirclesView& circlesView() noexcept { return view; }
    void resized() override { view.setBounds(getLocalBounds()); }

    // The primary gradient from the bottom-left to the top-right corner.
    static QuarnUI::LinearGradient circlesGradient()
    {
        return {QuarnUI::Gradient::primaryGradient(), {0.0, 1.0}, {1.0, 0.0}};
    }

private:
    void setProps(Props newProps, bool first)
    {
        KELVANE_PRECONDITION(newProps.ambienceGain != nullptr && newProps.ambienceLowPass != nullptr &&
                                 newProps.ambienceDelay != nullptr,
                             "the circles need their three parameters");
        props = std::move(newProps);
        subscriptions.clear();
        for (const auto& parameter : {props.ambienceGain, props.ambienceLowPass, props.ambienceDelay})
            subscriptions.push_back(parameter->objectWillChange.sink([this] { update(false); }));
        update(first);
    }

    void update(bool first)
    {
        auto next = view.getProps();
        next.values = values();
        if (first)
            next.animationDuration = 0.0;
        view.setProps(next);
        if (first)
        {
            next.animationDuration = animationDuration;
            view.setProps(next);
        }
    }

    Props props;
    CirclesView view;
    std::vector<QuarnBasics::AnyCancellable> subscriptions;
};

} // namespace UI_Shared::SoundFieldVisualizer
