#pragma once

#include "QuarnUI/Sources/Metal/MetalDevice.h"
#include "QuarnUI/Sources/Metal/MetalRenderTarget.h"
#include "QuarnUI/Sources/Metal/MetalTypes.h"
#include "QuarnUI/Sources/Metal/ScreenCompositor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>
#include <vector>

namespace QuarnUI
{

class MetalView;

// What a drawing view calls for every frame, on the message thread.
class MetalViewDelegate
{
public:
    virtual ~MetalViewDelegate() = default;

    virtual void draw(MetalView& view) = 0;
    virtual void drawableSizeWillChange(MetalView& view, juce::Point<int> size) = 0;
};

// A component that shows nothing but one drawing view filling it (a
// renderer's host). Views laid over it screen its frame in directly.
class MetalViewHost
{
public:
    virtual ~MetalViewHost() = default;
    virtual const MetalView& hostedView() const = 0;
};

// The image a frame draws into, shown once presented.
struct MetalDrawable
{
    juce::Image texture;
    MetalView* view = nullptr;
    // Where the frame draws into.
    MetalDrawnArea* drawnArea = nullptr;

    void presentAfterMinimumDuration(double seconds);
};

// A component that redraws through its delegate on its own clock (30 frames
// per second while showing) and lays each presented frame over whatever lies
// behind it with the screen blend: black leaves the backdrop unchanged, and
// what a frame draws only brightens it.
class MetalView : public juce::Component, private juce::Timer
{
public:
    static std::unique_ptr<MetalView> createWithInitialConfig(std::weak_ptr<MetalViewDelegate> delegate,
                                                              bool enableSetNeedsDisplay);

    MetalView();
    ~MetalView() override;

    const MetalDevice* device = nullptr;
    MetalClearColor clearColor{0.0, 0.0, 0.0, 0.0};
    juce::String compositingFilter;
    bool presentsWithTransaction = false;

    void setDelegate(std::weak_ptr<MetalViewDelegate> newDelegate);
    std::shared_ptr<MetalViewDelegate> getDelegate() const { return delegate.lock(); }

    void setPaused(bool shouldPause);
    bool isPaused() const noexcept { return paused; }
    void setEnableSetNeedsDisplay(bool shouldEnable) { enableSetNeedsDisplay = shouldEnable; }
    bool getEnableSetNeedsDisplay() const noexcept { return enableSetNeedsDisplay; }
    void setPreferredFramesPerSecond(int framesPerSecond);
    int getPreferredFramesPerSecond() const noexcept { return preferredFramesPerSecond; }

    // The size of the images frames draw into, in device pixels.
    juce::Point<int> getDrawableSize() const noexcept { return drawableSize; }
    void setDrawableSize(juce::Point<int> size);
    float getPixelScale() const noexcept { return pixelScale; }

    // The image for the next frame; none while the view has no area.
    std::optional<MetalDrawable> currentDrawable();

    // One tick of the draw clock: the delegate draws a frame. The clock calls
    // it; tests and benchmarks call it directly.
    void drawFrame();
    // Asks for a frame at the next turn of the message loop (when redrawing
    // on request is enabled).
    void setNeedsDisplay();

    // The last presented frame, or an invalid image before the first.
    const juce::Image& presentedImage() const noexcept
    {
        return images[static_cast<std::size_t>(frontIndex)];
    }
    std::int64_t numPresentedFrames() const noexcept { return presentedCount; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

private:
    friend struct MetalDrawable;

    void present(const juce::Image& texture);
    void timerCallback() override;
    void updateClock();
    void paintBackdrop(juce::Graphics& g, const juce::RectangleList<int>& area, float scale);
    bool screenInto(const MetalView& below, const juce::RectangleList<int>& area, float scale);
    // The device pixels to redraw: what the frame drew, inside the clip.
    juce::RectangleList<int> drawnArea(juce::Rectangle<int> clipInDevicePixels) const;
    // Where the presented frame drew, in points.
    juce::RectangleList<int> shownArea() const;

    std::weak_ptr<MetalViewDelegate> delegate;
    bool enableSetNeedsDisplay = false;
    bool paused = false;
    int preferredFramesPerSecond = 60;
    juce::Point<int> drawableSize;
    float pixelScale = 1.0f;

    // Two images: one being drawn, one shown.
    std::array<juce::Image, 2> images;
    std::array<MetalDrawnArea, 2> drawnAreas;
    int frontIndex = 0;
    std::int64_t presentedCount = 0;
    // Painting into anything but a plain image: what lies behind, painted
    // again, and the frame screened over it.
    juce::Image backdrop;
    ScreenCompositor compositor;
};

} // namespace QuarnUI
