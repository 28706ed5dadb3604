/*
 * Implements the raised-surface effects and the separable Gaussian blur they use. A ViewEffect
 * renders content into an offscreen ARGB image at the device's pixel scale. It then runs each step
 * over that image in order, each step drawing the previous result into a fresh transparent image,
 * and draws the final image back scaled down to points. margin() adds up how far all the steps
 * reach, so callers can leave room around the content.
 */
#include "QuarnUI/Sources/Theme/ViewEffect.h"

#include "Platform/Precondition.h"

#include <cmath>

namespace QuarnUI
{

std::vector<float> gaussianKernel(float sigma)
{
    // The kernel covers three standard deviations each side. With sigma = 2 the half-width is 6,
    // giving 13 weights.
    const auto halfWidth = static_cast<int>(std::ceil(3.0f * sigma));
    std::vector<float> kernel(static_cast<std::size_t>(2 * halfWidth + 1));
    float sum = 0.0f;
    for (int i = -halfWidth; i <= halfWidth; ++i)
    {
        const auto w = std::exp(-0.5f * static_cast<float>(i * i) / (sigma * sigma));
        kernel[static_cast<std::size_t>(i + halfWidth)] = w;
        sum += w;
    }
    // Dividing by the sum makes the weights add up to 1, so blurring keeps a flat area's value.
    for (auto& w : kernel)
        w /= sum;
    return kernel;
}

namespace
{

// One pass of the separable blur over rows (horizontal) or columns.
void blurPass(juce::Image::BitmapData& data, const std::vector<float>& kernel, bool horizontal)
{
    const auto halfWidth = static_cast<int>(kernel.size() / 2);
    const int lines = horizontal ? data.height : data.width;
    const int length = horizontal ? data.width : data.height;
    // The line is copied into floats first, so each output reads unblurred neighbours even though
    // the pixels are overwritten in place.
    std::vector<float> line(static_cast<std::size_t>(length) * 4);

    for (int l = 0; l < lines; ++l)
    {
        auto pixel = [&](int i)
        { return horizontal ? data.getPixelPointer(i, l) : data.getPixelPointer(l, i); };
        for (int i = 0; i < length; ++i)
            for (int c = 0; c < 4; ++c)
                line[static_cast<std::size_t>(i * 4 + c)] = pixel(i)[c];

        for (int i = 0; i < length; ++i)
        {
            float acc[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            // Neighbours beyond the edges are skipped, not renormalised, so edges fade as if those
            // pixels were transparent.
            const int from = std::max(0, i - halfWidth), to = std::min(length - 1, i + halfWidth);
            for (int j = from; j <= to; ++j)
            {
                const auto w = kernel[static_cast<std::size_t>(j - i + halfWidth)];
                for (int c = 0; c < 4; ++c)
                    acc[c] += w * line[static_cast<std::size_t>(j * 4 + c)];
            }
            for (int c = 0; c < 4; ++c)
                pixel(i)[c] = static_cast<juce::uint8>(juce::jlimit(0, 255, static_cast<int>(acc[c] + 0.5f)));
        }
    }
}

juce::Image argbCopy(const juce::Image& image)
{
    // Starts from a cleared image, so drawing converts any source format into ARGB over
    // transparency.
    juce::Image copy(juce::Image::ARGB, image.getWidth(), image.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g(copy);
    g.drawImageAt(image, 0, 0);
    return copy;
}

// The content's coverage in one colour, blurred.
juce::Image shadowOf(const juce::Image& content, const Shadow& shadow, float scale)
{
    juce::Image result(juce::Image::ARGB, content.getWidth(), content.getHeight(), true,
                       juce::SoftwareImageType());
    const auto colour = shadow.color.toColour();
    {
        const juce::Image::BitmapData src(content, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData dst(result, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < src.height; ++y)
            for (int x = 0; x < src.width; ++x)
            {
                // Only the content's alpha is kept; its colour is replaced by the shadow colour.
                const auto coverage = src.getPixelColour(x, y).getFloatAlpha();
                dst.setPixelColour(x, y, colour.withMultipliedAlpha(coverage));
            }
    }
    // The radius is in points, so sigma is multiplied by pixels per point.
    gaussianBlur(result, static_cast<float>(ViewEffect::sigmaForRadius(shadow.radius)) * scale);
    return result;
}

} // namespace

void gaussianBlur(juce::Image& image, float sigma)
{
    // The negated test also stops a NaN sigma.
    if (!(sigma > 0.0f) || !image.isValid())
        return;
    if (image.getFormat() != juce::Image::ARGB)
        image = argbCopy(image);
    const auto kernel = gaussianKernel(sigma);
    juce::Image::BitmapData data(image, juce::Image::BitmapData::readWrite);
    // A horizontal pass followed by a vertical one gives the two-dimensional Gaussian.
    blurPass(data, kernel, true);
    blurPass(data, kernel, false);
}

ViewEffect::ViewEffect(std::vector<Step> s) : steps(std::move(s)) {}

int ViewEffect::margin() const
{
    double reach = 0.0;
    // Each step wraps everything before it, so the reaches add up. For bump(), each shadow has
    // sigma 2: 3 × 2 + 5 = 11, so the margin is 22.
    for (const auto& step : steps)
    {
        if (auto* shadow = std::get_if<Shadow>(&step))
            reach += 3.0 * sigmaForRadius(shadow->radius) +
                     std::max(std::abs(shadow->offset.x), std::abs(shadow->offset.y));
        else
            reach += 3.0 * sigmaForRadius(std::get<BlurOverlay>(step).radius);
    }
    return static_cast<int>(std::ceil(reach));
}

juce::Image ViewEffect::applied(const juce::Image& content, float scale) const
{
    auto current = argbCopy(content);
    for (const auto& step : steps)
    {
        // Each step draws into a fresh transparent image of the same size, so nothing drawn
        // outside the margin survives.
        juce::Image next(juce::Image::ARGB, current.getWidth(), current.getHeight(), true,
                         juce::SoftwareImageType());
        juce::Graphics g(next);
        if (auto* shadow = std::get_if<Shadow>(&step))
        {
            // The shadow is drawn first and the content on top of it. A fully transparent shadow
            // is skipped, but the content is still copied over.
            if (shadow->color.opacity() > 0.0)
                g.drawImageTransformed(
                    shadowOf(current, *shadow, scale),
                    juce::AffineTransform::translation(static_cast<float>(shadow->offset.x) * scale,
                                                       static_cast<float>(shadow->offset.y) * scale));
            g.drawImageAt(current, 0, 0);
        }
        else
        {
            auto blurred = current.createCopy();
            gaussianBlur(blurred,
                         static_cast<float>(sigmaForRadius(std::get<BlurOverlay>(step).radius)) * scale);
            // The sharp content goes down first and its blurred copy over it.
            g.drawImageAt(current, 0, 0);
            g.drawImageAt(blurred, 0, 0);
        }
        current = next;
    }
    return current;
}

void ViewEffect::paint(juce::Graphics& g, juce::Rectangle<int> contentArea,
                       const std::function<void(juce::Graphics&)>& paintContent) const
{
    const auto m = margin();
    const auto area = contentArea.expanded(m);
    // Renders at the device's pixel density, never below 1.
    const auto scale = juce::jmax(1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    // With contentArea (10, 10, 100, 50) and a margin of 22, the area is (-12, -12, 144, 94). At
    // scale 2 that gives a 288 × 188-pixel image.
    juce::Image content(juce::Image::ARGB, juce::roundToInt(static_cast<float>(area.getWidth()) * scale),
                        juce::roundToInt(static_cast<float>(area.getHeight()) * scale), true,
                        juce::SoftwareImageType());
    {
        juce::Graphics cg(content);
        // The content draws in the caller's coordinates.
        cg.addTransform(juce::AffineTransform::translation(static_cast<float>(-area.getX()),
                                                           static_cast<float>(-area.getY()))
                            .scaled(scale));
        paintContent(cg);
    }
    // Scaling down by 1/scale and then shifting to the area's origin puts the pixels back in g's
    // coordinates.
    g.drawImageTransformed(applied(content, scale),
                           juce::AffineTransform::scale(1.0f / scale)
                               .translated(static_cast<float>(area.getX()), static_cast<float>(area.getY())));
}

void ViewEffect::applyEffect(juce::Image& sourceImage, juce::Graphics& destContext, float scaleFactor,
                             float alpha)
{
    // The framework's effect hook: the opacity it passes applies to the whole processed image.
    destContext.setOpacity(alpha);
    destContext.drawImageAt(applied(sourceImage, scaleFactor), 0, 0);
}

ViewEffect bump()
{
    return ViewEffect({Shadow{Color::fromHex("3B3846").opacityMultiplied(0.5), 4.0, {5.0, -5.0}},
                       Shadow{Color::fromHex("1D192B").opacityMultiplied(0.3), 4.0, {-5.0, 5.0}}});
}

ViewEffect glow(const Color& color, double radius, int density)
{
    KELVANE_PRECONDITION(density >= 0, "a glow cannot have a negative density");
    // The overlay comes first, so the shadows wrap the blurred content. For radius 12 and density
    // 3, the blur radius is 2 and each shadow has radius 4, giving a margin of 3 + 3 × 6 = 21.
    std::vector<ViewEffect::Step> steps{BlurOverlay{radius / 6.0}};
    // With a density of 0 the loop never runs, so there is no division by zero and only the
    // overlay remains.
    for (int i = 0; i < density; ++i)
        steps.push_back(Shadow{color, radius / density, {0.0, 0.0}});
    return ViewEffect(std::move(steps));
}

} // namespace QuarnUI
