/*
 * Paints the sound-field picture as a background of dot rings under a view of three circles that
 * ease towards their targets. CirclesView keeps six eased values and runs a 60 Hz timer only while
 * one of them moves. After each step it repaints just the union of the areas whose circles changed
 * since the last request. The middle and inner circles are glowing rings rendered into images,
 * cached per ring and pixel density. Each image is drawn with its transparent middle clipped away.
 */
#include "UI_Shared/Sources/View/SoundFieldVisualizer.h"

#include "QuarnUI/Sources/Animation/Animations.h"
#include "QuarnUI/Sources/Theme/Color.h"
#include "QuarnUI/Sources/Theme/KeptPicture.h"

#include <algorithm>
#include <cmath>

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

// Indexes into animated. This order must match asArray and the field order that currentValues
// builds.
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

// The ring's picture, made again only when the ring or the pixel density changed.
// Still rings are blurred in full; rings that move are drawn from their
// profile along the radius, which costs a fraction of a blur.
const RingPicture& cachedRing(RingPicture& cache, const GlowingRing& ring, float pixelsPerPoint, bool moving)
{
    // The picture is rebuilt on first use, on any change to the ring and on a new pixel density. A
    // change of `moving` alone keeps the old picture.
    if (!cache.image.isValid() || !(cache.ring == ring) || cache.pixelsPerPoint != pixelsPerPoint)
    {
        cache.ring = ring;
        cache.pixelsPerPoint = pixelsPerPoint;
        cache.area = ring.pixelBounds(pixelsPerPoint);
        cache.image = moving ? ring.fromRadialProfile(cache.area, pixelsPerPoint)
                             : ring.blurred(cache.area, pixelsPerPoint);
        // How far out from the centre the picture stays clear, along the row through it.
        const auto centre = (ring.centre * pixelsPerPoint).toInt() - cache.area.getPosition();
        const juce::Image::BitmapData data(cache.image, juce::Image::BitmapData::readOnly);
        int clear = 0;
        // Walks outwards one pixel at a time on both sides of the centre while both pixels are
        // fully transparent, stopping at either image edge. If the centre's row lies outside the
        // image, clear stays 0.
        if (juce::isPositiveAndBelow(centre.y, data.height))
            while (centre.x + clear + 1 < data.width && centre.x - clear - 1 >= 0 &&
                   data.getPixelColour(centre.x + clear + 1, centre.y).getAlpha() == 0 &&
                   data.getPixelColour(centre.x - clear - 1, centre.y).getAlpha() == 0)
                ++clear;
        cache.clearWithin = static_cast<float>(clear);
    }
    return cache;
}

// Draws the picture, skipping the square that its clear middle holds.
void drawRing(juce::Graphics& g, const RingPicture& picture, juce::Point<float> centre)
{
    juce::Graphics::ScopedSaveState state(g);
    // Taking the clear middle as round, the largest square inside it has a half-side of radius /
    // √2. Two pixels are kept as margin, then pixels are turned into points. For example, clear
    // 100 at 2 pixels per point gives 98 / 1.414 / 2 ≈ 34.6 points.
    const auto half = (picture.clearWithin - 2.0f) / std::sqrt(2.0f) / picture.pixelsPerPoint;
    // Small holes get no clip region.
    if (half > 4.0f)
    {
        const juce::Rectangle<float> hole(centre.x - half, centre.y - half, 2 * half, 2 * half);
        // Rounding inwards keeps the excluded rectangle inside the clear square.
        const auto left = static_cast<int>(std::ceil(hole.getX())),
                   top = static_cast<int>(std::ceil(hole.getY()));
        g.excludeClipRegion({left, top, static_cast<int>(std::floor(hole.getRight())) - left,
                             static_cast<int>(std::floor(hole.getBottom())) - top});
    }
    // The picture is in pixels at its pixel-bounds position. The translation places it, and the 1
    // / pixelsPerPoint scale brings both back to points.
    g.drawImageTransformed(picture.image,
                           juce::AffineTransform::translation(picture.area.getPosition().toFloat())
                               .scaled(1.0f / picture.pixelsPerPoint));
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
    // One ring view per scale, with radius 0 until resized gives it its real radius.
    for (size_t i = 0; i < props.scales.size(); ++i)
    {
        ringViews.push_back(std::make_unique<CircularDots>(CircularDots::Props{0.0, 12}));
        addAndMakeVisible(*ringViews.back());
    }
    // The rings change only with the size: keep them as one offscreen picture.
    QuarnUI::KeptPicture::keep(*this);
}

void BackGround::paint(juce::Graphics& g)
{
    g.setColour(QuarnUI::Color::darkGray());
    paintDot(g, {getWidth() / 2.0, getHeight() / 2.0});
}

void BackGround::resized()
{
    // Every ring spans the whole component, so dots beyond its edges are cut off.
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
    // Starts at the initial values without animating.
    for (size_t i = 0; i < animated.size(); ++i)
        animated[i].setImmediately(values[i]);
}

CirclesView::~CirclesView()
{
    stopTimer();
}

void CirclesView::setProps(Props p)
{
    // A new gradient changes every circle, so dropping the last request makes the next
    // repaintChanges redraw the whole view.
    if (!(p.linearGradient == props.linearGradient))
        requested.reset(); // every circle looks different
    props = std::move(p);
    const auto now = clock();
    const auto duration = QuarnUI::Animations::duration(props.animationDuration);
    const auto targets = asArray(props.values);
    for (size_t i = 0; i < animated.size(); ++i)
    {
        // A zero or negative duration jumps straight to the target.
        if (duration <= 0.0)
            animated[i].setImmediately(targets[i]);
        else
            animated[i].setTarget(targets[i], now, duration);
    }
    // The timer runs only while a value is still moving; advanceFrame stops it.
    if (isAnimating())
        startTimerHz(60);
    repaintChanges();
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
    advanceFrame();
}

void CirclesView::advanceFrame()
{
    repaintChanges();
    // The timer is stopped after the repaint, so the settled values get one last frame.
    if (!isAnimating())
        stopTimer();
}

juce::Rectangle<int> CirclesView::changedArea(juce::Rectangle<float> frame, const CirclesValues& before,
                                              const CirclesValues& after)
{
    const auto centre = frame.getCentre();
    const auto half = std::min(frame.getWidth(), frame.getHeight()) / 2;
    // A circle of that scale with the given reach beyond its line, and a pixel for the edges.
    const auto around = [&](double scale, float beyond)
    {
        const auto r = half * static_cast<float>(scale) + beyond + 1.0f;
        return juce::Rectangle<float>(centre.x - r, centre.y - r, 2 * r, 2 * r);
    };
    // area starts empty, and a union with an empty rectangle yields the other one, so an unchanged
    // picture gives an empty area. For example, in a 200 × 100 frame half is 50, and the outer
    // scale going from 0.75 to 0.8 gives r = 50 × 0.8 + 1.5 + 1 = 42.5, an 85-point square.
    juce::Rectangle<float> area;
    // The outer stroke is 3 points wide, so it reaches 1.5 beyond its line.
    if (before.outerCircleScale != after.outerCircleScale ||
        before.outerCircleOpacity != after.outerCircleOpacity)
        area = around(std::max(before.outerCircleScale, after.outerCircleScale), 1.5f);
    // The middle ring and its glow stay inside its disc.
    if (before.middleGlowScale != after.middleGlowScale ||
        before.middleCircleScale != after.middleCircleScale ||
        before.middleCircleOpacity != after.middleCircleOpacity)
        area = area.getUnion(around(std::max(before.middleCircleScale, after.middleCircleScale), 0.0f));
    // Only the inner glow changes; the inner circle's scale is fixed.
    if (before.innerGlowScale != after.innerGlowScale)
        area = area.getUnion(around(innerCircleScale, 0.0f));
    return area.getSmallestIntegerContainer();
}

void CirclesView::repaintChanges()
{
    const auto now = currentValues();
    // Without an earlier request, either the first time or after a new gradient, everything is
    // repainted.
    if (!requested.has_value())
        repaint();
    else if (const auto area =
                 drawnDifferently.getUnion(changedArea(getLocalBounds().toFloat(), *requested, now));
             !area.isEmpty())
        repaint(area);
    // The next request is measured from what was just asked for, and whatever paint drew
    // differently is now covered.
    requested = now;
    drawnDifferently = {};
}

void CirclesView::paint(juce::Graphics& g)
{
    const auto frame = getLocalBounds().toFloat();
    if (frame.isEmpty())
        return;
    const auto values = currentValues();
    const auto centre = frame.getCentre();
    // If the clock moved since the last request, this paint draws values that no repaint covered.
    // The area is kept so the next repaintChanges includes it.
    if (requested.has_value())
        drawnDifferently = drawnDifferently.getUnion(changedArea(frame, *requested, values));

    // Outer circle: no glow. One stroke never overlaps itself, so its opacity
    // needs no layer of its own.
    {
        juce::Graphics::ScopedSaveState state(g);
        // Scaling about the centre shrinks the inscribed circle in place. The gradient is set
        // after the transform, so it scales with the circle.
        g.addTransform(juce::AffineTransform::scale(static_cast<float>(values.outerCircleScale),
                                                    static_cast<float>(values.outerCircleScale), centre.x,
                                                    centre.y));
        g.setGradientFill(props.linearGradient.in(frame));
        // The mapped opacity is unclamped, so it is limited to 0...1 here.
        g.setOpacity(static_cast<float>(juce::jlimit(0.0, 1.0, values.outerCircleOpacity)));
        g.strokePath(circleOutline(frame), strokeOf(3.0f));
    }
    paintMiddleCircle(g, values, frame);
    paintInnerCircle(g, values, frame);
}

void CirclesView::paintMiddleCircle(juce::Graphics& g, const CirclesValues& values,
                                    juce::Rectangle<float> frame) const
{
    const auto side = std::min(frame.getWidth(), frame.getHeight());
    // At least one pixel per point.
    const auto physical = juce::jmax(1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const GlowingRing ring{frame.getCentre(),
                           side / 2,
                           14.0f,
                           juce::FillType(props.linearGradient.in(frame)),
                           QuarnUI::Color::glowColor().opacityMultiplied(0.8),
                           middleGlowRadius(values, side),
                           2,
                           static_cast<float>(values.middleCircleScale)};
    // The ring, its glow and the disc that masks them take the opacity together.
    juce::Graphics::ScopedSaveState state(g);
    g.setOpacity(static_cast<float>(juce::jlimit(0.0, 1.0, values.middleCircleOpacity)));
    // The middle ring's scale and glow animate, so its picture is rebuilt often, and the cheaper
    // radial profile is used.
    drawRing(g, cachedRing(middlePicture, ring, physical, true), ring.centre);
}

void CirclesView::paintInnerCircle(juce::Graphics& g, const CirclesValues& values,
                                   juce::Rectangle<float> frame) const
{
    const auto side = std::min(frame.getWidth(), frame.getHeight());
    const auto physical = juce::jmax(1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const GlowingRing ring{frame.getCentre(),
                           side / 2,
                           2.0f,
                           juce::FillType(juce::Colours::white),
                           QuarnUI::Color::white().opacityMultiplied(0.8),
                           innerGlowRadius(values, side),
                           5,
                           static_cast<float>(innerCircleScale)};
    // The inner ring keeps its scale and only its glow can change, so it is drawn with the full
    // blur.
    drawRing(g, cachedRing(innerPicture, ring, physical, false), ring.centre);
}

} // namespace UI_Shared::SoundFieldVisualizer
