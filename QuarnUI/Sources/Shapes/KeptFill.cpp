/*
 * Rasterises a path once through an edge table and records its coverage as runs of pixels. Later
 * paints lay those runs in a colour into an image without rasterising again. take replaces the
 * runs, clear marks them stale, and lay reads them as they stand.
 */
#include "QuarnUI/Sources/Shapes/KeptFill.h"

#include <algorithm>

namespace QuarnUI
{

namespace
{

// Stores each edge-table callback as one run of row, column, width, coverage level and kind; the
// full-coverage callbacks store a level of 255.
template <typename Run, typename Kind> struct RunRecorder
{
    std::vector<Run>& runs;
    int y = 0;

    void setEdgeTableYPos(int newY) noexcept { y = newY; }
    void handleEdgeTablePixel(int x, int level) { runs.push_back({y, x, 1, level, Kind::pixel}); }
    void handleEdgeTablePixelFull(int x) { runs.push_back({y, x, 1, 255, Kind::fullPixel}); }
    void handleEdgeTableLine(int x, int width, int level)
    {
        runs.push_back({y, x, width, level, Kind::line});
    }
    void handleEdgeTableLineFull(int x, int width) { runs.push_back({y, x, width, 255, Kind::fullLine}); }
};

} // namespace

void KeptFill::take(const juce::Path& path, juce::Rectangle<int> area)
{
    runs.clear();
    taken = true;
    // An empty area or a path outside it still counts as taken, with no runs, so lay then draws
    // nothing.
    if (area.isEmpty() || !path.getBounds().getSmallestIntegerContainer().intersects(area))
        return;
    // Clipped to the area with no transform, so the runs keep the path's coordinates.
    const juce::EdgeTable table(area, path, juce::AffineTransform());
    RunRecorder<Run, Kind> recorder{runs};
    table.iterate(recorder);
}

void KeptFill::clear()
{
    runs.clear();
    taken = false;
}

bool KeptFill::lay(PaintTarget& target, juce::Colour colour) const
{
    juce::Image::BitmapData destination(target.image, juce::Image::BitmapData::readWrite);
    const bool argb = destination.pixelFormat == juce::Image::ARGB;
    const bool rgb = destination.pixelFormat == juce::Image::RGB;
    // Only ARGB and RGB images are laid; returning false leaves the caller to paint another way.
    if (!argb && !rgb)
        return false;
    const auto source = colour.getPixelARGB();
    // Each pixel as the framework's solid fill treats it, by the kind of run.
    const auto layInto = [&](auto* pixel, Kind kind, int level)
    {
        switch (kind)
        {
        case Kind::pixel:
            pixel->blend(source, static_cast<juce::uint32>(level));
            break;
        case Kind::fullPixel:
            pixel->blend(source);
            break;
        case Kind::line:
        {
            // The colour's alpha is scaled by the coverage level; a result that is still fully
            // opaque is written directly, and anything less is blended.
            auto weakened = source;
            weakened.multiplyAlpha(level);
            if (weakened.getAlpha() >= 0xff)
                pixel->set(weakened);
            else
                pixel->blend(weakened);
            break;
        }
        case Kind::fullLine:
            if (source.getAlpha() >= 0xff)
                pixel->set(source);
            else
                pixel->blend(source);
            break;
        }
    };
    for (const auto& allowed : target.clip)
    {
        // Runs are moved by the target's origin and trimmed to each clip rectangle within the
        // image. Example: a run at row 3, x 10, width 5 with origin (100, 20) covers row 23,
        // columns 110 to 114.
        const auto clip = allowed.getIntersection(target.image.getBounds());
        for (const auto& run : runs)
        {
            const int y = run.y + target.origin.y;
            if (y < clip.getY() || y >= clip.getBottom())
                continue;
            const int begin = std::max(run.x + target.origin.x, clip.getX());
            const int end = std::min(run.x + target.origin.x + run.width, clip.getRight());
            for (int x = begin; x < end; ++x)
            {
                auto* pixel = destination.getPixelPointer(x, y);
                if (argb)
                    layInto(reinterpret_cast<juce::PixelARGB*>(pixel), run.kind, run.level);
                else
                    layInto(reinterpret_cast<juce::PixelRGB*>(pixel), run.kind, run.level);
            }
        }
    }
    return true;
}

} // namespace QuarnUI
