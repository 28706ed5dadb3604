#include "UI_Shared/Sources/View/SoundFieldVisualizer.h"

#include "QuarnUI/Sources/Animation/Animations.h"
#include "QuarnUI/Sources/Theme/Color.h"
#include "QuarnUI/Sources/Theme/ViewEffect.h"

#include <algorithm>

namespace UI_Shared::SoundFieldVisualizer
{
namespace
{

constexpr float dotSize = 3.0f;

void paintDot(juce::Graphics& g, juce::Point<double> centre)
{
    g.fillEllipse(static_cast<float>(centre.x) - dotSize / 2, static_cast<float>(centre.y) - dotSize / 2,
                  dotSize, dotSize);
}

// The circle inscribed in the area, centred.
juce::Rectangle<float> inscribedCircle(juce::Rectangle<float> area)
{
    const auto side = std::min(area.getWidth(), area.getHeight());
    return juce::Rectangle<float>(side, side).withCentre(area.getCentre());
}

juce::Path circleOutline(juce::Rectangle<float> area)
{
    juce::Path circle;
    circle.addEllipse(inscribedCircle(area));
    return circle;
}

juce::PathStrokeType strokeOf(float width)
{
    return juce::PathStrokeType(width, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
}

// A stroked circle with the toolkit's glow around it, drawn at a low pixel
// density: the glow is soft, and blurring it at full density would cost tens of
// milliseconds per frame. The crisp stroke is painted over it afterwards. The
// glow blurs the circle as drawn, in the stroke's own fill.

GlowPicture makeGlowPicture(juce::Rectangle<float> frame, float lineWidth, const juce::FillType& stroke,
                            const QuarnUI::Color& color, double radius, int density, float maximumScale)
{
    const auto effect = QuarnUI::glow(color, radius, density);
    // The widest blur (the shadows, radius / density) gets about three pixels of
    // deviation; the narrower overlay is soft enough at that density too.
    const auto sigma = QuarnUI::ViewEffect::sigmaForRadius(radius / std::max(density, 1));
    const auto scale = juce::jlimit(0.05f, maximumScale, static_cast<float>(3.0 / std::max(sigma, 1e-3)));
    const auto area = frame.expanded(static_cast<float>(effect.margin()));
    juce::Image content(juce::Image::ARGB, std::max(1, juce::roundToInt(area.getWidth() * scale)),
                        std::max(1, juce::roundToInt(area.getHeight() * scale)), true,
                        juce::SoftwareImageType());
    {
        juce::Graphics cg(content);
        cg.addTransform(juce::AffineTransform::translation(-area.getPosition()).scaled(scale));
        cg.setFillType(stroke);
        cg.strokePath(circleOutline(frame), strokeOf(lineWidth));
    }
    return {effect.applied(content, scale), area, {frame, radius, maximumScale}};
}

enum Slot
{
    outerScale,
    outerOpacity,
    middleGlow,
    middleScale,
    middleOpacity,
    innerGlow
};

std::array<double, 6> asArray(const CirclesValues& v)
{
    return {v.outerCircleScale,  v.outerCircleOpacity,  v.middleGlowScale,
            v.middleCircleScale, v.middleCircleOpacity, v.innerGlowScale};
}

// The picture is made again only when the frame, radius or density changed.
const GlowPicture& cachedGlow(GlowPicture& cache, juce::Rectangle<float> frame, float lineWidth,
                              const juce::FillType& stroke, const QuarnUI::Color& color, double radius,
                              int density, float maximumScale)
{
    const GlowPicture::Key key{frame, radius, maximumScale};
    if (!cache.image.isValid() || !(cache.key == key))
        cache = makeGlowPicture(frame, lineWidth, stroke, color, radius, density, maximumScale);
    return cache;
}

} // namespace

CircularDots::CircularDots(Props p) : props(p)
{
    setInterceptsMouseClicks(false, false);
}

void CircularDots::setProps(Props p)
{
    props = p;
    repaint();
}

void CircularDots::paint(juce::Graphics& g)
{
    g.setColour(QuarnUI::Color::darkGray());
    for (auto centre : ringDotCentres(getWidth(), getHeight(), props.radius, props.divisions))
        paintDot(g, centre);
}

BackGround::BackGround() : BackGround(Props{}) {}

BackGround::BackGround(Props p) : props(std::move(p))
{
    setInterceptsMouseClicks(false, false);
    for (size_t i = 0; i < props.scales.size(); ++i)
    {
        ringViews.push_back(std::make_unique<CircularDots>(CircularDots::Props{0.0, 12}));
        addAndMakeVisible(*ringViews.back());
    }
    // The rings change only with the size: keep them as one offscreen picture.
    setBufferedToImage(true);
}

void BackGround::paint(juce::Graphics& g)
{
    g.setColour(QuarnUI::Color::darkGray());
    paintDot(g, {getWidth() / 2.0, getHeight() / 2.0});
}

void BackGround::resized()
{
    const auto half = std::min(getWidth(), getHeight()) * 0.5;
    for (size_t i = 0; i < ringViews.size(); ++i)
    {
        ringViews[i]->setProps({half * props.scales[i], 12});
        ringViews[i]->setBounds(getLocalBounds());
    }
}

CirclesView::CirclesView(Props p, AnimationClock c) : props(std::move(p)), clock(std::move(c))
{
    setInterceptsMouseClicks(false, false);
    const auto values = asArray(props.values);
    for (size_t i = 0; i < animated.size(); ++i)
        animated[i].setImmediately(values[i]);
}

CirclesView::~CirclesView()
{
    stopTimer();
}

void CirclesView::setProps(Props p)
{
    if (!(p.linearGradient == props.linearGradient))
        middleGlowPicture = {}; // the glow blurs the ring in its gradient
    props = std::move(p);
    const auto now = clock();
    const auto duration = QuarnUI::Animations::duration(props.animationDuration);
    const auto targets = asArray(props.values);
    for (size_t i = 0; i < animated.size(); ++i)
    {
        if (duration <= 0.0)
            animated[i].setImmediately(targets[i]);
        else
            animated[i].setTarget(targets[i], now, duration);
    }
    if (isAnimating())
        startTimerHz(60);
    repaint();
}

CirclesValues CirclesView::currentValues() const
{
    const auto now = clock();
    return {animated[outerScale].valueAt(now),    animated[outerOpacity].valueAt(now),
            animated[middleGlow].valueAt(now),    animated[middleScale].valueAt(now),
            animated[middleOpacity].valueAt(now), animated[innerGlow].valueAt(now)};
}

bool CirclesView::isAnimating() const
{
    const auto now = clock();
    return std::any_of(animated.begin(), animated.end(),
                       [now](const auto& value) { return value.isMoving(now); });
}

void CirclesView::timerCallback()
{
    repaint();
    if (!isAnimating())
        stopTimer();
}

void CirclesView::paint(juce::Graphics& g)
{
    const auto frame = getLocalBounds().toFloat();
    if (frame.isEmpty())
        return;
    const auto values = currentValues();
    const auto centre = frame.getCentre();
    const auto gradient = props.linearGradient.in(frame);

    // Outer circle: no glow.
    {
        juce::Graphics::ScopedSaveState state(g);
        g.addTransform(juce::AffineTransform::scale(static_cast<float>(values.outerCircleScale),
                                                    static_cast<float>(values.outerCircleScale), centre.x,
                                                    centre.y));
        g.beginTransparencyLayer(static_cast<float>(juce::jlimit(0.0, 1.0, values.outerCircleOpacity)));
        g.setGradientFill(gradient);
        g.strokePath(circleOutline(frame), strokeOf(3.0f));
        g.endTransparencyLayer();
    }
    paintMiddleCircle(g, values, frame);
    paintInnerCircle(g, values, frame);
}

void CirclesView::paintMiddleCircle(juce::Graphics& g, const CirclesValues& values,
                                    juce::Rectangle<float> frame) const
{
    const auto centre = frame.getCentre();
    const auto shorterSide = std::min(frame.getWidth(), frame.getHeight());
    const auto scale = static_cast<float>(values.middleCircleScale);
    const auto physical = juce::jmax(1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());

    juce::Graphics::ScopedSaveState state(g);
    g.addTransform(juce::AffineTransform::scale(scale, scale, centre.x, centre.y));
    g.beginTransparencyLayer(static_cast<float>(juce::jlimit(0.0, 1.0, values.middleCircleOpacity)));
    {
        // The glow and the ring show only inside the disc.
        juce::Graphics::ScopedSaveState masked(g);
        g.reduceClipRegion(circleOutline(frame));
        const auto radius = middleGlowRadius(values, shorterSide);
        if (radius > 0.25)
        {
            const auto& glow =
                cachedGlow(middleGlowPicture, frame, 14.0f, props.linearGradient.in(frame),
                           QuarnUI::Color::glowColor().opacityMultiplied(0.8), radius, 2, physical * scale);
            g.drawImage(glow.image, glow.area, juce::RectanglePlacement::stretchToFit);
        }
        g.setGradientFill(props.linearGradient.in(frame));
        g.strokePath(circleOutline(frame), strokeOf(14.0f));
    }
    g.endTransparencyLayer();
}

void CirclesView::paintInnerCircle(juce::Graphics& g, const CirclesValues& values,
                                   juce::Rectangle<float> frame) const
{
    const auto centre = frame.getCentre();
    const auto shorterSide = std::min(frame.getWidth(), frame.getHeight());
    const auto scale = static_cast<float>(innerCircleScale);
    const auto physical = juce::jmax(1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());

    juce::Graphics::ScopedSaveState state(g);
    g.addTransform(juce::AffineTransform::scale(scale, scale, centre.x, centre.y));
    g.reduceClipRegion(circleOutline(frame));
    const auto radius = innerGlowRadius(values, shorterSide);
    if (radius > 0.25)
    {
        const auto& glow =
            cachedGlow(innerGlowPicture, frame, 2.0f, juce::Colours::white,
                       QuarnUI::Color::white().opacityMultiplied(0.8), radius, 5, physical * scale);
        g.drawImage(glow.image, glow.area, juce::RectanglePlacement::stretchToFit);
    }
    g.setColour(juce::Colours::white);
    g.strokePath(circleOutline(frame), strokeOf(2.0f));
}

} // namespace UI_Shared::SoundFieldVisualizer
