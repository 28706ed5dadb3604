#include "QuarnUI/Sources/Metal/MetalView.h"

#include "QuarnUI/Sources/Metal/MetalGlobals.h"
#include "QuarnUI/Sources/Utils/PaintTarget.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace QuarnUI
{

namespace
{
const juce::String screenBlendMode = "screenBlendMode";
} // namespace

void MetalDrawable::presentAfterMinimumDuration(double)
{
    // Frames are shown at the view's own rate, so one frame per tick already
    // keeps each on screen for at least one period.
    if (view != nullptr)
        view->present(texture);
}

std::unique_ptr<MetalView> MetalView::createWithInitialConfig(std::weak_ptr<MetalViewDelegate> delegate,
                                                              bool enableSetNeedsDisplay)
{
    auto view = std::make_unique<MetalView>();
    view->device = &MetalGlobals::device();
    view->setDelegate(std::move(delegate));
    view->clearColor = {0.0, 0.0, 0.0, 0.0};
    view->setDrawableSize({view->getWidth(), view->getHeight()});
    view->compositingFilter = screenBlendMode;
    view->setEnableSetNeedsDisplay(enableSetNeedsDisplay);
    view->setPaused(enableSetNeedsDisplay);
    view->setPreferredFramesPerSecond(30);
    view->presentsWithTransaction = true;
    return view;
}

MetalView::MetalView()
{
    // Clicks belong to whatever the view is laid over.
    setInterceptsMouseClicks(false, false);
    setPaintingIsUnclipped(false);
}

MetalView::~MetalView()
{
    stopTimer();
}

void MetalView::setDelegate(std::weak_ptr<MetalViewDelegate> newDelegate)
{
    delegate = std::move(newDelegate);
    if (delegate.expired())
    {
        // Without a delegate the view shows nothing at all.
        images = {};
        frontIndex = 0;
        repaint();
    }
}

void MetalView::setPaused(bool shouldPause)
{
    paused = shouldPause;
    updateClock();
}

void MetalView::setPreferredFramesPerSecond(int framesPerSecond)
{
    preferredFramesPerSecond = std::max(0, framesPerSecond);
    updateClock();
}

void MetalView::setDrawableSize(juce::Point<int> size)
{
    size = {std::max(0, size.x), std::max(0, size.y)};
    if (size == drawableSize)
        return;
    drawableSize = size;
    if (auto d = delegate.lock())
        d->drawableSizeWillChange(*this, size);
}

std::optional<MetalDrawable> MetalView::currentDrawable()
{
    if (drawableSize.x <= 0 || drawableSize.y <= 0)
        return std::nullopt;
    auto& back = images[static_cast<std::size_t>(1 - frontIndex)];
    if (!back.isValid() || back.getWidth() != drawableSize.x || back.getHeight() != drawableSize.y)
    {
        back =
            juce::Image(juce::Image::ARGB, drawableSize.x, drawableSize.y, false, juce::SoftwareImageType());
        // A new image holds nothing yet: its first pass clears all of it.
        drawnAreas[static_cast<std::size_t>(1 - frontIndex)] = {};
    }
    return MetalDrawable{back, this, &drawnAreas[static_cast<std::size_t>(1 - frontIndex)]};
}

void MetalView::present(const juce::Image& texture)
{
    // Screened, a frame changes only what lies behind where it drew: the
    // window paints again where the frame shown so far drew and where the
    // new one does, not the whole view.
    const bool screened = compositingFilter == screenBlendMode;
    juce::RectangleList<int> changed;
    if (screened)
        changed = shownArea();
    for (int i = 0; i < 2; ++i)
        if (images[static_cast<std::size_t>(i)] == texture)
            frontIndex = i;
    ++presentedCount;
    if (!screened)
    {
        repaint();
        return;
    }
    changed.add(shownArea());
    changed.consolidate();
    for (const auto& r : changed)
        repaint(r);
}

juce::RectangleList<int> MetalView::shownArea() const
{
    const auto& frame = presentedImage();
    if (!frame.isValid())
        return {};
    if (frame.getWidth() == getWidth() && frame.getHeight() == getHeight())
        return drawnArea(frame.getBounds());
    // Frame pixels to points.
    const auto toView =
        juce::AffineTransform::scale(static_cast<float>(getWidth()) / static_cast<float>(frame.getWidth()),
                                     static_cast<float>(getHeight()) / static_cast<float>(frame.getHeight()));
    juce::RectangleList<int> area;
    for (const auto& r : drawnArea(frame.getBounds()))
        area.add(r.toFloat().transformedBy(toView).getSmallestIntegerContainer());
    return area;
}

void MetalView::drawFrame()
{
    if (auto d = delegate.lock())
        d->draw(*this);
}

void MetalView::setNeedsDisplay()
{
    if (!enableSetNeedsDisplay)
        return;
    juce::Component::SafePointer<MetalView> safeThis(this);
    juce::MessageManager::callAsync(
        [safeThis]
        {
            if (safeThis != nullptr)
                safeThis->drawFrame();
        });
}

void MetalView::resized()
{
    setDrawableSize({juce::roundToInt(static_cast<float>(getWidth()) * pixelScale),
                     juce::roundToInt(static_cast<float>(getHeight()) * pixelScale)});
}

void MetalView::visibilityChanged()
{
    updateClock();
}

void MetalView::parentHierarchyChanged()
{
    updateClock();
}

void MetalView::updateClock()
{
    if (!paused && preferredFramesPerSecond > 0 && isShowing())
        startTimerHz(preferredFramesPerSecond);
    else
        stopTimer();
}

void MetalView::timerCallback()
{
    // An ancestor hidden since the clock started hides the view without telling
    // it: no frames then, until it shows again.
    if (isShowing())
        drawFrame();
}

void MetalView::paint(juce::Graphics& g)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (scale > 0.0f && scale != pixelScale)
    {
        pixelScale = scale;
        resized();
    }

    const auto& frame = presentedImage();
    if (!frame.isValid() || getWidth() <= 0 || getHeight() <= 0)
        return;

    const auto toView =
        juce::AffineTransform::scale(static_cast<float>(getWidth()) / static_cast<float>(frame.getWidth()),
                                     static_cast<float>(getHeight()) / static_cast<float>(frame.getHeight()));
    if (compositingFilter != screenBlendMode)
    {
        g.drawImageTransformed(frame, toView);
        return;
    }

    // Painted straight into an image, what lies behind is already there (the
    // ancestors and the siblings below paint first): the frame is screened
    // into it in place, only where it drew.
    if (frame.getWidth() == getWidth() && frame.getHeight() == getHeight())
        if (auto target = PaintTarget::of(g))
        {
            juce::RectangleList<int> where;
            for (const auto& allowed : target->clip)
                for (const auto& drawn : drawnArea(allowed - target->origin))
                    where.addWithoutMerging(drawn + target->origin);
            if (compositor.composite(frame, target->image, where, target->origin))
                return;
        }

    // Only where the frame drew can it change what lies behind.
    const auto clip =
        g.getClipBounds().toFloat().transformedBy(toView.inverted()).getSmallestIntegerContainer();
    const auto area = drawnArea(clip);
    if (area.isEmpty())
        return;

    if (!backdrop.isValid() || backdrop.getBounds() != frame.getBounds())
        backdrop = juce::Image(juce::Image::ARGB, frame.getWidth(), frame.getHeight(), true,
                               juce::SoftwareImageType());
    else
        backdrop.clear(area.getBounds());
    {
        // One rectangle: clipping the backdrop's painting to many costs more
        // than painting the little outside them.
        juce::Graphics backdropGraphics(backdrop);
        backdropGraphics.reduceClipRegion(area.getBounds());
        backdropGraphics.addTransform(toView.inverted());
        paintBackdrop(backdropGraphics, area,
                      static_cast<float>(frame.getWidth()) / static_cast<float>(getWidth()));
    }
    compositor.composite(frame, backdrop, area);

    // Inside the area's bounds but outside the area the image holds the
    // backdrop itself, so drawing it there changes nothing.
    juce::Graphics::ScopedSaveState state(g);
    g.reduceClipRegion(area.getBounds().toFloat().transformedBy(toView).getSmallestIntegerContainer());
    g.drawImageTransformed(backdrop, toView);
}

juce::RectangleList<int> MetalView::drawnArea(juce::Rectangle<int> clip) const
{
    // Bands of rows: a clip of a few rectangles keeps the backdrop's painting
    // cheap, where one per row would not.
    const auto& frame = presentedImage();
    clip = clip.getIntersection(frame.getBounds());
    const auto& bands = drawnAreas[static_cast<std::size_t>(frontIndex)].bands;
    constexpr int rowsPerBand = MetalDrawnArea::rowsPerBand;
    const bool known =
        bands.size() == static_cast<std::size_t>((frame.getHeight() + rowsPerBand - 1) / rowsPerBand);
    juce::RectangleList<int> area;
    for (int band = clip.getY() / rowsPerBand; band * rowsPerBand < clip.getBottom(); ++band)
    {
        const auto span = known ? bands[static_cast<std::size_t>(band)] : MetalRowSpan{0, frame.getWidth()};
        if (span.isEmpty())
            continue;
        const auto r =
            juce::Rectangle<int>(span.begin, band * rowsPerBand, span.end - span.begin, rowsPerBand)
                .getIntersection(clip);
        if (!r.isEmpty())
            area.add(r);
    }
    return area;
}

// Paints what lies behind the view: each ancestor up to the nearest opaque one,
// and the siblings in front of which the view (or its ancestor) sits. A
// sibling that is itself a screen-blending view on the same pixel grid is
// screened straight into the backdrop from its presented frame, so views laid
// over each other do not each paint everything behind them again.
void MetalView::paintBackdrop(juce::Graphics& g, const juce::RectangleList<int>& area, float scale)
{
    struct Level
    {
        juce::Component* parent;
        juce::Component* child;
    };
    juce::Array<Level> levels;
    juce::Component* child = this;
    for (auto* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
    {
        levels.add({parent, child});
        if (parent->isOpaque())
            break;
        child = parent;
    }

    for (int i = levels.size(); --i >= 0;)
    {
        const auto [parent, front] = levels.getReference(i);
        const auto origin = getLocalPoint(parent, juce::Point<int>());
        juce::Graphics::ScopedSaveState parentState(g);
        g.setOrigin(origin);
        parent->paint(g);
        for (auto* sibling : parent->getChildren())
        {
            if (sibling == front)
                break;
            if (!sibling->isVisible())
                continue;
            if (auto* below = dynamic_cast<MetalView*>(sibling);
                below != nullptr && screenInto(*below, area, scale))
                continue;
            if (auto* host = dynamic_cast<MetalViewHost*>(sibling);
                host != nullptr && host->hostedView().getBounds() == sibling->getLocalBounds() &&
                screenInto(host->hostedView(), area, scale))
                continue;
            juce::Graphics::ScopedSaveState siblingState(g);
            g.setOrigin(sibling->getPosition());
            if (g.reduceClipRegion(sibling->getLocalBounds()))
                sibling->paintEntireComponent(g, false);
        }
    }
}

bool MetalView::screenInto(const MetalView& below, const juce::RectangleList<int>& area, float scale)
{
    const auto& frame = below.presentedImage();
    if (below.compositingFilter != screenBlendMode || below.getDelegate() == nullptr)
        return false;
    if (!frame.isValid())
        return true; // it shows nothing
    const auto frameScale = static_cast<float>(frame.getWidth()) / static_cast<float>(below.getWidth());
    const auto offset = getLocalPoint(&below, juce::Point<int>()) * -1;
    if (frameScale != scale || scale != 1.0f || frame.getHeight() != below.getHeight())
        return false;
    juce::RectangleList<int> where;
    for (const auto& r : area)
        for (const auto& drawn : below.drawnArea(r - offset))
            where.add(drawn + offset);
    compositor.composite(frame, backdrop, where, offset);
    return true;
}

} // namespace QuarnUI
