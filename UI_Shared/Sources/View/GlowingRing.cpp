/*
 * Renders a ring stroke with a glow, limited to a disc, in two ways. blurred() paints the stroke
 * into a larger picture, applies the toolkit's glow effect to all of it and clips the result to
 * the disc. fromRadialProfile() turns an overlay blur and `density` shadow blurs into tables along
 * the radius with profile(). It shades each pixel of the ring's band from those tables, and then
 * paints the stroke on top. Where the shadows are narrow it uses narrowGlow() instead, and where a
 * pixel's own value weighs much it corrects by that pixel's coverage.
 */
#include "UI_Shared/Sources/View/GlowingRing.h"

#include "QuarnUI/Sources/Theme/ViewEffect.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace UI_Shared::SoundFieldVisualizer
{
namespace
{

// The stroke's colour at each pixel of a picture: its colour, or its gradient
// looked up by the position along it.
class StrokeColours
{
public:
    StrokeColours(const juce::FillType& fill, const juce::AffineTransform& toPicture)
    {
        if (fill.isGradient())
        {
            const auto& gradient = *fill.gradient;
            // The gradient's points go through its own transform and then into picture pixels, so
            // lookups take picture coordinates.
            const auto transform = fill.transform.followedBy(toPicture);
            from = gradient.point1.transformedBy(transform).toDouble();
            const auto along = gradient.point2.transformedBy(transform).toDouble() - from;
            radial = gradient.isRadial;
            const auto squared = along.x * along.x + along.y * along.y;
            if (squared > 0.0)
            {
                // Dividing by the squared length makes the dot product with an offset 0 at point1
                // and 1 at point2. For example, along (10, 0) gives direction (0.1, 0), and an
                // offset of (5, 0) gives 0.5.
                direction = along / squared;
                // Used only by radial gradients, where t is the distance from point1 divided by
                // this length.
                length = std::sqrt(squared);
            }
            // 1024 colours are sampled evenly over positions 0 to 1.
            for (size_t i = 0; i < table.size(); ++i)
                table[i] =
                    gradient.getColourAtPosition(static_cast<double>(i) / (table.size() - 1)).getPixelARGB();
        }
        else
        {
            // For a solid colour every entry is the same, so the position computed in at() makes
            // no difference.
            table.fill(fill.colour.getPixelARGB());
        }
    }

    juce::PixelARGB at(double x, double y) const noexcept
    {
        const auto offset = juce::Point<double>(x, y) - from;
        const auto t = radial ? (length > 0.0 ? offset.getDistanceFromOrigin() / length : 0.0)
                              : offset.x * direction.x + offset.y * direction.y;
        // t is clamped to [0, 1] and rounded to the nearest table entry.
        return table[static_cast<size_t>(juce::jlimit(0.0, 1.0, t) * (table.size() - 1) + 0.5)];
    }

private:
    std::array<juce::PixelARGB, 1024> table;
    juce::Point<double> from, direction;
    double length = 0.0;
    bool radial = false;
};

// For narrow glows, where the rasteriser's coverage of each edge pixel shows:
// the toolkit's blurs of that coverage themselves, pixel by pixel, but only in
// the band around the ring that they reach (pixels beyond count as clear).
// `overlay` and `glow` as in the profile, for every pixel of the coverage.
struct NarrowGlow
{
    std::vector<float> overlay, glow;
};

// Unpacks the coverage into floats and blurs it separably, only over the ring's band. It then
// combines the overlay and the shadow passes exactly as profile() does, but per pixel.
NarrowGlow narrowGlow(const juce::Image& coverage, juce::Point<double> centre, double from, double to,
                      float overlaySigma, float shadowSigma, int density, float glowOpacity)
{
    const int width = coverage.getWidth(), height = coverage.getHeight();
    const auto index = [width](int x, int y)
    { return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x); };
    // The pixels of each row whose centres lie between the two radii: up to
    // two runs, left and right of the centre.
    const auto runs = [&](int y, double margin, auto&& visit)
    {
        // dy is measured from the row's pixel centres. The inner radius is clamped at 0, so a wide
        // margin never yields a negative radius.
        const double dy = y + 0.5 - centre.y, low = std::max(0.0, from - margin), high = to + margin;
        if (std::abs(dy) > high)
            return;
        const double outer = std::sqrt(high * high - dy * dy);
        // A row that passes beyond the inner circle has no hole, and so forms one run.
        const double inner = std::abs(dy) < low ? std::sqrt(low * low - dy * dy) : 0.0;
        const auto visitBetween = [&](double a, double b)
        {
            // ceil and floor keep only pixels whose centres (x + 0.5) fall within the span.
            const int x0 = std::max(0, static_cast<int>(std::ceil(centre.x + a - 0.5)));
            const int x1 = std::min(width - 1, static_cast<int>(std::floor(centre.x + b - 0.5)));
            for (int x = x0; x <= x1; ++x)
                visit(x);
        };
        if (inner > 0.0)
        {
            visitBetween(-outer, -inner);
            visitBetween(inner, outer);
        }
        else
            visitBetween(-outer, outer);
    };
    // Row-major coverage, from 0 to 1.
    std::vector<float> ringCoverage(static_cast<size_t>(width) * static_cast<size_t>(height));
    {
        const juce::Image::BitmapData data(coverage, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ringCoverage[index(x, y)] = *data.getPixelPointer(x, y) / 255.0f;
    }
    // The horizontal pass's buffer. It is shared by every blur call, and outside the runs it stays
    // at zero.
    std::vector<float> across(ringCoverage.size(), 0.0f);
    const auto blur = [&](const std::vector<float>& picture, float sigma)
    {
        const auto kernel = QuarnUI::gaussianKernel(sigma);
        const int half = static_cast<int>(kernel.size() / 2);
        const float* weights = kernel.data() + half; // weights[-half ... half]
        std::vector<float> result(picture.size(), 0.0f);
        for (int y = 0; y < height; ++y)
        {
            const float* row = picture.data() + index(0, y);
            float* out = across.data() + index(0, y);
            // This pass uses a band wider by the kernel's half-width and more. Any pixel the
            // vertical pass reads from a row up to `half` away then lies inside it.
            runs(y, half + 1.5,
                 [&](int x)
                 {
                     // Taps beyond the image edges are dropped, so the image counts as clear
                     // outside.
                     const int first = std::max(-half, -x), last = std::min(half, width - 1 - x);
                     float sum = 0.0f;
                     for (int i = first; i <= last; ++i)
                         sum += weights[i] * row[x + i];
                     out[x] = sum;
                 });
        }
        const auto stride = static_cast<std::ptrdiff_t>(width);
        for (int y = 0; y < height; ++y)
        {
            // Rows are clipped in the same way as columns, at the top and bottom edges.
            const int first = std::max(-half, -y), last = std::min(half, height - 1 - y);
            const float* column = across.data() + index(0, y);
            float* out = result.data() + index(0, y);
            runs(y, 0.0,
                 [&](int x)
                 {
                     float sum = 0.0f;
                     for (int j = first; j <= last; ++j)
                         sum += weights[j] * column[x + j * stride];
                     out[x] = sum;
                 });
        }
        return result;
    };

    NarrowGlow narrow;
    narrow.overlay = blur(ringCoverage, overlaySigma);
    auto opacity = narrow.overlay;
    // Opacity is the overlay over the ring's coverage: o = a + b(1 − a).
    for (size_t n = 0; n < opacity.size(); ++n)
        opacity[n] += ringCoverage[n] * (1.0f - opacity[n]);
    std::vector<float> clear(opacity.size(), 1.0f);
    // Each pass blurs the opacity built up so far, scales it by glowOpacity, joins it to the
    // opacity and multiplies into `clear` how much all shadows let through.
    for (int i = 0; i < density; ++i)
    {
        const auto shadow = blur(opacity, shadowSigma);
        for (size_t n = 0; n < opacity.size(); ++n)
        {
            const auto s = glowOpacity * shadow[n];
            opacity[n] += s * (1.0f - opacity[n]);
            clear[n] *= 1.0f - s;
        }
    }
    narrow.glow.resize(opacity.size());
    for (size_t n = 0; n < opacity.size(); ++n)
        narrow.glow[n] = (1.0f - narrow.overlay[n]) * (1.0f - clear[n]);
    return narrow;
}

// Below this the glow is invisible: the ring is drawn bare.
constexpr double smallestGlow = 0.25;
// Shadows blurred this narrowly (in pixels) or less are blurred pixel by pixel.
constexpr float narrowestProfile = 1.5f;

// A circle as a polygon whose edges stray less than a fiftieth of a pixel
// from it at the given pixels per point: the framework's own flattening strays
// by up to half a pixel, which is enough to show through a blur.
void addCircle(juce::Path& path, juce::Point<float> centre, float radius, float pixelsPerPoint)
{
    // The radius in pixels, at least 1.
    const auto pixels = std::max(1.0, static_cast<double>(radius) * pixelsPerPoint);
    // With n = π√(r/0.04) corners, the sagitta r(1 − cos(π/n)) ≈ rπ²/(2n²) comes to 0.02 pixels.
    // For example, a 100-pixel radius gives ⌈π·50⌉ = 158 corners. The count is clamped to 16 to
    // 4096.
    const auto corners = juce::jlimit(
        16, 4096, static_cast<int>(std::ceil(juce::MathConstants<double>::pi * std::sqrt(pixels / 0.04))));
    for (int i = 0; i < corners; ++i)
    {
        const auto angle = juce::MathConstants<double>::twoPi * i / corners;
        const juce::Point<float> corner(centre.x + static_cast<float>(radius * std::cos(angle)),
                                        centre.y + static_cast<float>(radius * std::sin(angle)));
        if (i == 0)
            path.startNewSubPath(corner);
        else
            path.lineTo(corner);
    }
    path.closeSubPath();
}

struct Band
{
    double inner, outer;
    double coverage(double distance) const { return GlowingRing::bandCoverage(distance, inner, outer); }
};

// The weight of a pixel's own value in the blur.
float selfWeight(float sigma)
{
    // A separable 2-D blur weighs a pixel's own value by the product of the centre taps of both
    // passes.
    const auto kernel = QuarnUI::gaussianKernel(sigma);
    const auto centre = kernel[kernel.size() / 2];
    return centre * centre;
}

// A table on the grid start + n * step, linearly between its entries; 0 outside.
float interpolate(const std::vector<float>& table, double start, double step, double distance) noexcept
{
    const auto position = (distance - start) / step;
    // The negated test also rejects a NaN position.
    if (!(position >= 0.0) || table.empty())
        return 0.0f;
    const auto index = static_cast<size_t>(position);
    // With table {a, b, c}, start 0 and step 0.5, a distance of 1.0 gives position 2 and so
    // returns c exactly. A distance of 0.75 gives b + (c − b)·0.5. Anything further gives 0.
    if (index + 1 >= table.size())
        return index + 1 == table.size() ? table.back() : 0.0f;
    const auto fraction = static_cast<float>(position - static_cast<double>(index));
    return table[index] + (table[index + 1] - table[index]) * fraction;
}

// Sample radii start + n / stepsPerPixel, for n from 0 to count − 1.
struct Grid
{
    double start;
    int stepsPerPixel;
    size_t count;
    double step() const { return 1.0 / stepsPerPixel; }
    double at(size_t n) const { return start + static_cast<double>(n) * step(); }
};

// The blur of a radially symmetric picture along the radius, with the same
// whole-pixel weights as the toolkit's blur: first down the columns of the row
// through the centre, then along that row.
template <typename Picture>
std::vector<float> radialBlur(const Picture& picture, float sigma, const Grid& grid)
{
    const auto kernel = QuarnUI::gaussianKernel(sigma);
    const int half = static_cast<int>(kernel.size() / 2);
    // The kernel's half-width, counted in grid steps.
    const int reach = half * grid.stepsPerPixel;

    // The columns extend `reach` steps beyond both ends of the grid, so the row pass below never
    // reads outside them.
    std::vector<float> columns(grid.count + static_cast<size_t>(2 * reach));
    for (size_t m = 0; m < columns.size(); ++m)
    {
        // For each radial position x, the column pass sums the picture at √(x² + j²), the distance
        // of the pixel j whole rows above or below. x may be negative.
        const double x = grid.start + (static_cast<double>(m) - reach) * grid.step();
        double sum = 0.0;
        for (int j = -half; j <= half; ++j)
            sum += kernel[static_cast<size_t>(j + half)] * picture(std::sqrt(x * x + double(j * j)));
        columns[m] = static_cast<float>(sum);
    }
    std::vector<float> result(grid.count);
    for (size_t n = 0; n < grid.count; ++n)
    {
        double sum = 0.0;
        for (int i = -half; i <= half; ++i)
            sum += kernel[static_cast<size_t>(i + half)] *
                   columns[n + static_cast<size_t>(reach + i * grid.stepsPerPixel)];
        result[n] = static_cast<float>(sum);
    }
    return result;
}

} // namespace

double GlowingRing::bandCoverage(double distance, double inner, double outer) noexcept
{
    // The share of the pixel's width across the radius.
    return std::max(0.0, std::min(distance + 0.5, outer) - std::max(distance - 0.5, inner));
}

float GlowingRing::Profile::overlayAt(double distance) const noexcept
{
    return interpolate(overlay, start, step, distance);
}

float GlowingRing::Profile::glowAt(double distance) const noexcept
{
    return interpolate(glow, start, step, distance);
}

juce::Path GlowingRing::disc(float pixelsPerPoint) const
{
    juce::Path circle;
    // The geometry stays in points, but the polygon is made fine enough for the scaled pixel size.
    // toPixels() does the mapping.
    addCircle(circle, centre, radius, pixelsPerPoint * scale);
    return circle;
}

juce::Path GlowingRing::ring(float pixelsPerPoint) const
{
    juce::Path band;
    // Even-odd filling makes the inner circle cut a hole, which leaves only the band.
    band.setUsingNonZeroWinding(false);
    addCircle(band, centre, radius + lineWidth / 2, pixelsPerPoint * scale);
    addCircle(band, centre, radius - lineWidth / 2, pixelsPerPoint * scale);
    return band;
}

juce::AffineTransform GlowingRing::toPixels(juce::Rectangle<int> pixelArea, float pixelsPerPoint) const
{
    // The picture is scaled about the centre by `scale`, then from points to pixels, then shifted
    // so that pixelArea's corner becomes (0, 0).
    return juce::AffineTransform::scale(scale, scale, centre.x, centre.y)
        .scaled(pixelsPerPoint)
        .translated(static_cast<float>(-pixelArea.getX()), static_cast<float>(-pixelArea.getY()));
}

juce::Rectangle<int> GlowingRing::pixelBounds(float pixelsPerPoint) const
{
    const auto r = radius * scale * pixelsPerPoint;
    const auto c = centre * pixelsPerPoint;
    // The smallest whole-pixel square around the scaled disc, grown by one pixel on each side.
    return juce::Rectangle<float>(c.x - r, c.y - r, 2 * r, 2 * r).getSmallestIntegerContainer().expanded(1);
}

juce::Image GlowingRing::blurred(juce::Rectangle<int> pixelArea, float pixelsPerPoint) const
{
    // The whole stroke and everything its glow reaches, not only the area asked for.
    const auto reach = static_cast<int>(std::ceil(
        (lineWidth +
         (glowRadius > smallestGlow ? QuarnUI::glow(glowColor, glowRadius, density).margin() : 0.0)) *
        scale * pixelsPerPoint));
    const auto contentArea = pixelArea.expanded(reach);
    // At least 1 × 1, so an empty area still makes a valid image.
    juce::Image content(juce::Image::ARGB, std::max(1, contentArea.getWidth()),
                        std::max(1, contentArea.getHeight()), true, juce::SoftwareImageType());
    {
        juce::Graphics g(content);
        g.addTransform(toPixels(contentArea, pixelsPerPoint));
        g.setFillType(stroke);
        g.fillPath(ring(pixelsPerPoint));
    }
    const auto glowing =
        glowRadius > smallestGlow
            ? QuarnUI::glow(glowColor, glowRadius, density).applied(content, scale * pixelsPerPoint)
            : content;
    juce::Image result(juce::Image::ARGB, std::max(1, pixelArea.getWidth()),
                       std::max(1, pixelArea.getHeight()), true, juce::SoftwareImageType());
    juce::Graphics g(result);
    // Nothing is drawn beyond the disc of radius `radius`, scaled by `scale`.
    g.reduceClipRegion(disc(pixelsPerPoint), toPixels(pixelArea, pixelsPerPoint));
    // The content begins `reach` pixels before pixelArea, so it is drawn shifted back by that
    // much.
    g.drawImageAt(glowing, -reach, -reach);
    return result;
}

GlowingRing::Profile GlowingRing::profile(float pixelsPerPoint) const
{
    // Pixels per unscaled point.
    const double k = static_cast<double>(scale) * pixelsPerPoint;
    const double ringRadius = radius * k, halfWidth = lineWidth * 0.5 * k;
    // The overlay blur follows glowRadius / 6. The shadow radius is split over the `density`
    // passes, with at least 1 as divisor.
    const auto overlaySigma = static_cast<float>(QuarnUI::ViewEffect::sigmaForRadius(glowRadius / 6.0) * k);
    const auto shadowSigma =
        static_cast<float>(QuarnUI::ViewEffect::sigmaForRadius(glowRadius / std::max(density, 1)) * k);
    // Three sigmas for the overlay, three for each shadow pass, and 2 pixels more.
    const double reach = 3.0 * overlaySigma + density * 3.0 * shadowSigma + 2.0;
    const Band band{ringRadius - halfWidth, ringRadius + halfWidth};

    // Narrower blurs need finer sampling: 1 step per pixel from sigma 8 upwards, 2 from 4,
    // otherwise 4.
    const auto stepsFor = [](float sigma) { return sigma >= 8.0f ? 1 : sigma >= 4.0f ? 2 : 4; };
    const auto stepsPerPixel = stepsFor(overlaySigma);
    // On the grid: where the ring's inner edge begins to cover a pixel, so that
    // the profile follows its coverage exactly between the steps.
    const auto kink = band.inner - 0.5;
    // The start lies on the kink's grid, far enough back to cover `reach`, but at most one step
    // below zero. For example, with kink 40.3, reach 10 and 4 steps per pixel, the start is 30.3.
    // With kink 5.3 it is −0.2.
    const auto start = kink - std::ceil((kink - std::max(0.0, kink - reach)) * stepsPerPixel) / stepsPerPixel;
    const Grid grid{start, stepsPerPixel,
                    static_cast<size_t>(std::ceil((ringRadius + halfWidth + reach - start) * stepsPerPixel)) +
                        1};
    // The shadows are wider: a coarser grid, read back in between.
    const auto shadowSteps = std::min(stepsPerPixel, stepsFor(shadowSigma));
    const Grid shadowGrid{
        start, shadowSteps,
        static_cast<size_t>(std::ceil((ringRadius + halfWidth + reach - start) * shadowSteps)) + 1};

    Profile p;
    p.start = start;
    p.step = grid.step();
    p.ringInner = band.inner;
    p.ringOuter = band.outer;
    // These are kept so that fromRadialProfile() can correct the tables by a pixel's own deviation
    // from the band.
    p.overlaySelf = selfWeight(overlaySigma);
    p.shadowSelf = selfWeight(shadowSigma);
    p.glowOpacity = static_cast<float>(glowColor.opacity());

    // The blurred copy over the ring: the ring's colour with this opacity.
    p.overlay = radialBlur([&](double r) { return band.coverage(r); }, overlaySigma, grid);
    std::vector<float> opacity(grid.count);
    for (size_t n = 0; n < grid.count; ++n)
        opacity[n] = static_cast<float>(p.overlay[n] + band.coverage(grid.at(n)) * (1.0 - p.overlay[n]));

    // Each shadow lies behind everything so far; what shows of all of them
    // through the blurred copy is the glow.
    const auto glowOpacity = static_cast<float>(glowColor.opacity());
    std::vector<float> clear(grid.count, 1.0f); // of the shadows so far
    for (int i = 0; i < density; ++i)
    {
        // The opacity before each pass is kept, so the per-pixel correction can compare against
        // the same state.
        p.opacityBefore.push_back(opacity);
        const auto shadow =
            radialBlur([&](double r) { return double(interpolate(opacity, grid.start, grid.step(), r)); },
                       shadowSigma, shadowGrid);
        std::vector<float> shown(grid.count);
        for (size_t n = 0; n < grid.count; ++n)
        {
            // The shadow's grid may be coarser, so it is interpolated at each main grid point.
            const auto s = glowOpacity * interpolate(shadow, shadowGrid.start, shadowGrid.step(), grid.at(n));
            shown[n] = s;
            opacity[n] += s * (1.0f - opacity[n]);
            clear[n] *= 1.0f - s;
        }
        p.shadows.push_back(std::move(shown));
    }
    p.glow.resize(grid.count);
    for (size_t n = 0; n < grid.count; ++n)
        p.glow[n] = (1.0f - p.overlay[n]) * (1.0f - clear[n]);
    return p;
}

juce::Image GlowingRing::fromRadialProfile(juce::Rectangle<int> pixelArea, float pixelsPerPoint) const
{
    // At least 1 × 1, as in blurred().
    const int width = std::max(1, pixelArea.getWidth()), height = std::max(1, pixelArea.getHeight());
    const auto toPicture = toPixels(pixelArea, pixelsPerPoint);
    juce::Image result(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());

    // At or below smallestGlow, nothing is shaded, and only the stroke below is drawn.
    if (glowRadius > smallestGlow)
    {
        // Under the stroke: the blurred copy in the stroke's colour at each
        // pixel, over the glow.
        const auto p = profile(pixelsPerPoint);
        const double k = static_cast<double>(scale) * pixelsPerPoint;
        // The stroke covers everything from half its width inwards to the
        // disc's edge, whatever lies under it; nothing shows further in than
        // the first step of the profile that shows.
        const double outer = (radius - lineWidth * 0.25) * k;
        size_t first = 0;
        // first is the first step whose overlay plus glow reaches half an 8-bit level. Going one
        // step back gives `inner`, and pixels closer to the centre are never shaded.
        while (first < p.overlay.size() && p.overlay[first] + p.glow[first] < 0.5f / 255.0f)
            ++first;
        const double inner = p.start + static_cast<double>(first > 0 ? first - 1 : 0) * p.step;
        // The ring's centre in result pixels. Scaling about the centre leaves it fixed, so
        // multiplying by pixelsPerPoint is enough.
        const auto c = centre * pixelsPerPoint - pixelArea.getPosition().toFloat();
        // The colour is made fully opaque because the glow's opacity is already part of the
        // profile's tables.
        const auto glow = glowColor.toColour().withAlpha(1.0f);
        const float glowRed = 255.0f * glow.getFloatRed(), glowGreen = 255.0f * glow.getFloatGreen(),
                    glowBlue = 255.0f * glow.getFloatBlue();
        const StrokeColours colours(stroke, toPicture);

        // Where a pixel's own coverage counts, the rasteriser's coverage of
        // the ring: blurred itself where the glow is narrow, else correcting
        // the profile by the weight of a pixel's own value.
        const auto shadowSigma =
            static_cast<float>(QuarnUI::ViewEffect::sigmaForRadius(glowRadius / std::max(density, 1)) * k);
        // At or below 1.5 pixels the shadows are blurred per pixel, and the tables are not used.
        const bool narrow = shadowSigma <= narrowestProfile;
        // The correction is applied only where a pixel's own value weighs more than 5% in either
        // blur.
        const bool corrected = !narrow && (p.overlaySelf > 0.05f || p.shadowSelf > 0.05f);
        // The coverage reaches beyond the picture by the ring's outer half and the blurs.
        const int beyond =
            narrow
                ? static_cast<int>(std::ceil(lineWidth * k + 3.0 * (1.0 + 2.0 * density) * shadowSigma + 2.0))
                : 0;
        juce::Image coverage;
        // The coverage is drawn only when a path reads it, with the same transform as the stroke
        // and no fill colour, so only alpha.
        if (corrected || narrow)
        {
            const auto coverageArea = pixelArea.expanded(beyond);
            coverage = juce::Image(juce::Image::SingleChannel, coverageArea.getWidth(),
                                   coverageArea.getHeight(), true, juce::SoftwareImageType());
            juce::Graphics g(coverage);
            g.addTransform(toPixels(coverageArea, pixelsPerPoint));
            g.fillPath(ring(pixelsPerPoint));
        }
        NarrowGlow exact;
        if (narrow)
        {
            const auto overlaySigma =
                static_cast<float>(QuarnUI::ViewEffect::sigmaForRadius(glowRadius / 6.0) * k);
            const auto reach = 3.0 * overlaySigma + density * 3.0 * shadowSigma + 2.0;
            // The ring centre shifted into the coverage image, with the band widened by `reach` on
            // both sides.
            exact = narrowGlow(coverage, (c + juce::Point<float>(float(beyond), float(beyond))).toDouble(),
                               p.ringInner - reach, p.ringOuter + reach, overlaySigma, shadowSigma, density,
                               static_cast<float>(glowColor.opacity()));
        }
        // When neither path applies, `result` is bound here only to build the object. valuesAt
        // never reads it then.
        const juce::Image::BitmapData covered(corrected || narrow ? coverage : result,
                                              juce::Image::BitmapData::readOnly);
        const auto valuesAt = [&](double distance, int x, int y) -> std::pair<float, float>
        {
            if (narrow)
            {
                // The index runs over the coverage image, which is 2 × beyond wider than the
                // result.
                const auto n = static_cast<size_t>(y + beyond) * static_cast<size_t>(covered.width) +
                               static_cast<size_t>(x + beyond);
                return {exact.overlay[n], exact.glow[n]};
            }
            if (!corrected)
            {
                // Both tables share the grid: find the place once.
                const auto position = (distance - p.start) / p.step;
                const auto index = static_cast<size_t>(position);
                if (!(position >= 0.0) || index + 1 >= p.overlay.size())
                    return {p.overlayAt(distance), p.glowAt(distance)};
                const auto f = static_cast<float>(position - static_cast<double>(index));
                return {p.overlay[index] + (p.overlay[index + 1] - p.overlay[index]) * f,
                        p.glow[index] + (p.glow[index + 1] - p.glow[index]) * f};
            }
            // The profile assumed exact band coverage at this pixel. Its real rasterised coverage,
            // times the centre weight, corrects the overlay.
            const auto own = *covered.getPixelPointer(x + beyond, y + beyond) / 255.0f;
            const auto assumed = static_cast<float>(bandCoverage(distance, p.ringInner, p.ringOuter));
            const auto at = [&](const std::vector<float>& table)
            { return interpolate(table, p.start, p.step, distance); };
            const auto overlay =
                juce::jlimit(0.0f, 1.0f, p.overlayAt(distance) + p.overlaySelf * (own - assumed));
            auto opacity = overlay + own * (1.0f - overlay);
            float clear = 1.0f;
            for (size_t i = 0; i < p.shadows.size(); ++i)
            {
                // Each shadow is corrected the same way, by how far this pixel's opacity differs
                // from the profile's before that pass.
                const auto s = juce::jlimit(0.0f, 1.0f,
                                            at(p.shadows[i]) + p.glowOpacity * p.shadowSelf *
                                                                   (opacity - at(p.opacityBefore[i])));
                opacity += s * (1.0f - opacity);
                clear *= 1.0f - s;
            }
            return {overlay, (1.0f - overlay) * (1.0f - clear)};
        };

        juce::Image::BitmapData to(result, juce::Image::BitmapData::writeOnly);
        const auto channel = [](float value)
        { return static_cast<juce::uint8>(juce::jlimit(0, 255, static_cast<int>(value))); };
        for (int y = 0; y < height; ++y)
        {
            const double dy = y + 0.5 - c.y;
            // Whole rows beyond `outer` are left transparent.
            if (std::abs(dy) >= outer)
                continue;
            const double outerHalf = std::sqrt(outer * outer - dy * dy);
            const double innerHalf = std::abs(dy) < inner ? std::sqrt(inner * inner - dy * dy) : 0.0;
            const auto span = [&](double fromX, double toX)
            {
                // floor and ceil widen the span by up to a pixel. The distance check below removes
                // the extra pixels.
                const int x0 = std::max(0, static_cast<int>(std::floor(fromX + c.x - 0.5)));
                const int x1 = std::min(width - 1, static_cast<int>(std::ceil(toX + c.x - 0.5)));
                if (x0 > x1)
                    return;
                auto* out = reinterpret_cast<juce::PixelARGB*>(to.getPixelPointer(x0, y));
                for (int x = x0; x <= x1; ++x, ++out)
                {
                    const double dx = x + 0.5 - c.x;
                    const auto distance = std::sqrt(dx * dx + dy * dy);
                    if (distance >= outer)
                        continue;
                    const auto [a, g] = valuesAt(distance, x, y);
                    // Nearly invisible pixels are skipped, which leaves them transparent in the
                    // cleared image.
                    if (a + g < 0.5f / 255.0f)
                        continue;
                    if (a < 0.5f / 255.0f)
                    {
                        // Only the glow: no need for the stroke's colour.
                        out->setARGB(channel(255.0f * g), channel(glowRed * g), channel(glowGreen * g),
                                     channel(glowBlue * g));
                        continue;
                    }
                    const auto ring = colours.at(x + 0.5, y + 0.5);
                    // Premultiplied: the alpha is a + g, and each channel is the stroke colour
                    // times a plus the glow colour times g.
                    out->setARGB(channel(255.0f * (a + g)), channel(ring.getRed() * a + glowRed * g),
                                 channel(ring.getGreen() * a + glowGreen * g),
                                 channel(ring.getBlue() * a + glowBlue * g));
                }
            };
            span(-outerHalf, -innerHalf);
            span(innerHalf, outerHalf);
        }
    }

    // The stroke is drawn last in its own fill, over the shading and clipped to the disc.
    juce::Graphics g(result);
    g.reduceClipRegion(disc(pixelsPerPoint), toPicture);
    g.addTransform(toPicture);
    g.setFillType(stroke);
    g.fillPath(ring(pixelsPerPoint));
    return result;
}

} // namespace UI_Shared::SoundFieldVisualizer
