#include "QuarnUI/Sources/Theme/KeptPicture.h"

#include "QuarnUI/Sources/Utils/PaintTarget.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace QuarnUI
{

namespace
{

// A premultiplied pixel over another, as the framework blends one: each
// component becomes source + destination x (256 - source alpha) / 256
// (rounded down), at most 255.
inline std::uint8_t over(std::uint32_t source, std::uint8_t behind, int shift) noexcept
{
    const auto keep = 256u - (source >> 24);
    const auto sum = ((source >> shift) & 0xffu) + ((behind * keep) >> 8);
    return static_cast<std::uint8_t>(sum > 255u ? 255u : sum);
}

#if defined(__SSE2__)
// Four pixels over four, the same arithmetic in 16-bit lanes.
inline __m128i overFour(__m128i source, __m128i behind) noexcept
{
    const __m128i zero = _mm_setzero_si128();
    // 256 - alpha of each pixel, in each of its four lanes.
    const __m128i alpha = _mm_srli_epi32(source, 24);
    const __m128i alphaTwice = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
    const __m128i full = _mm_set1_epi16(256);
    const __m128i keepLow = _mm_sub_epi16(full, _mm_unpacklo_epi32(alphaTwice, alphaTwice));
    const __m128i keepHigh = _mm_sub_epi16(full, _mm_unpackhi_epi32(alphaTwice, alphaTwice));
    const __m128i low =
        _mm_add_epi16(_mm_unpacklo_epi8(source, zero),
                      _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(behind, zero), keepLow), 8));
    const __m128i high =
        _mm_add_epi16(_mm_unpackhi_epi8(source, zero),
                      _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(behind, zero), keepHigh), 8));
    return _mm_packus_epi16(low, high);
}
#endif

// Each row of the target inside its clip where the picture (ARGB, one pixel
// per point) lies: row(picture's pixels, target's pixels, width, the target
// is ARGB, the target's pixel stride); false, with nothing visited, for a
// target format it does not know.
template <typename Row> bool eachRowInClip(const juce::Image& picture, PaintTarget& target, Row&& row)
{
    juce::Image::BitmapData destination(target.image, juce::Image::BitmapData::readWrite);
    const bool argb = destination.pixelFormat == juce::Image::ARGB && destination.pixelStride == 4;
    const bool rgb = destination.pixelFormat == juce::Image::RGB && destination.pixelStride >= 3;
    if (!argb && !rgb)
        return false;
    const juce::Image::BitmapData source(picture, juce::Image::BitmapData::readOnly);
    const auto area = picture.getBounds() + target.origin;
    for (auto r : target.clip)
    {
        r = r.getIntersection(area).getIntersection(target.image.getBounds());
        for (int y = r.getY(); y < r.getBottom(); ++y)
            row(reinterpret_cast<const std::uint32_t*>(
                    source.getPixelPointer(r.getX() - target.origin.x, y - target.origin.y)),
                destination.getPixelPointer(r.getX(), y), static_cast<std::size_t>(r.getWidth()), argb,
                static_cast<std::size_t>(destination.pixelStride));
    }
    return true;
}

// Each pixel of a row of an RGB target from x on, channel by channel: the
// channel's value from the picture's pixel and the target's byte,
// value(picture's pixel, target's byte, the channel's shift in the picture).
template <typename Value>
void setRgbRow(const std::uint32_t* s, std::uint8_t* d, std::size_t x, std::size_t width, std::size_t stride,
               Value&& value)
{
    for (; x < width; ++x)
    {
        auto* pixel = d + x * stride;
        pixel[juce::PixelRGB::indexR] = value(s[x], pixel[juce::PixelRGB::indexR], 16);
        pixel[juce::PixelRGB::indexG] = value(s[x], pixel[juce::PixelRGB::indexG], 8);
        pixel[juce::PixelRGB::indexB] = value(s[x], pixel[juce::PixelRGB::indexB], 0);
    }
}

// The picture over the target inside its clip.
bool layOver(const juce::Image& picture, PaintTarget& target)
{
    return eachRowInClip(
        picture, target,
        [](const std::uint32_t* s, std::uint8_t* d, std::size_t width, bool argb, std::size_t stride)
        {
            std::size_t x = 0;
            if (argb)
            {
#if defined(__SSE2__)
                for (; x + 4 <= width; x += 4)
                {
                    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
                    // Four clear pixels change nothing.
                    if (_mm_movemask_epi8(_mm_cmpeq_epi32(four, _mm_setzero_si128())) == 0xffff)
                        continue;
                    auto* pixels = reinterpret_cast<__m128i*>(d + 4 * x);
                    _mm_storeu_si128(pixels, overFour(four, _mm_loadu_si128(pixels)));
                }
#endif
                for (; x < width; ++x)
                    for (int c = 0; c < 4; ++c)
                        d[4 * x + static_cast<std::size_t>(c)] =
                            over(s[x], d[4 * x + static_cast<std::size_t>(c)], 8 * c);
                return;
            }
            setRgbRow(s, d, x, width, stride, over);
        });
}

// The opaque picture copied over the target inside its clip, alpha full as
// the framework gives a picture without alpha, whatever the paint wrote.
bool copyOver(const juce::Image& picture, PaintTarget& target)
{
    return eachRowInClip(
        picture, target,
        [](const std::uint32_t* s, std::uint8_t* d, std::size_t width, bool argb, std::size_t stride)
        {
            std::size_t x = 0;
            if (argb)
            {
                auto* words = reinterpret_cast<std::uint32_t*>(d);
#if defined(__SSE2__)
                const __m128i fullAlpha = _mm_set1_epi32(static_cast<int>(0xff000000u));
                for (; x + 4 <= width; x += 4)
                    _mm_storeu_si128(
                        reinterpret_cast<__m128i*>(words + x),
                        _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x)), fullAlpha));
#endif
                for (; x < width; ++x)
                    words[x] = s[x] | 0xff000000u;
                return;
            }
            setRgbRow(s, d, x, width, stride,
                      [](std::uint32_t source, std::uint8_t, int shift)
                      { return static_cast<std::uint8_t>(source >> shift); });
        });
}

} // namespace

void KeptPicture::keep(juce::Component& component)
{
    component.setCachedComponentImage(new KeptPicture(component));
}

bool KeptPicture::paintsStraightInto(juce::Graphics& g) const
{
    // An opaque component paints every pixel itself, so painted straight into
    // the target it gives what its picture would. Where the paint asks only
    // for parts that changed since the picture was made (a live view's area
    // in a window), nothing can be copied from the picture: the component is
    // painted once, there, instead of into the picture and out again. Those
    // parts stay to be painted into the picture when a paint needs it.
    if (!owner.isOpaque() || !pictureOpaque || !picture.isValid() || picture.getBounds() != owner.getLocalBounds() ||
        owner.getAlpha() < 1.0f || upToDate.isEmpty())
        return false;
    const auto target = PaintTarget::of(g);
    if (!target.has_value())
        return false;
    for (const auto& r : target->clip)
        if (upToDate.intersects(r - target->origin))
            return false;
    return true;
}

void KeptPicture::paint(juce::Graphics& g)
{
    if (paintsStraightInto(g))
    {
        owner.paintEntireComponent(g, true);
        return;
    }

    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto bounds = owner.getLocalBounds();
    const auto pictureBounds = bounds * scale;
    // An opaque component is kept with alpha too, all of it full (as over
    // black), so that it is copied over four bytes a pixel as it stands.
    const bool opaque = owner.isOpaque();
    if (!picture.isValid() || picture.getBounds() != pictureBounds || opaque != pictureOpaque)
    {
        picture = juce::Image(juce::Image::ARGB, std::max(1, pictureBounds.getWidth()),
                              std::max(1, pictureBounds.getHeight()), true);
        if (opaque)
            picture.clear(picture.getBounds(), juce::Colours::black);
        pictureOpaque = opaque;
        upToDate.clear();
    }

    if (!upToDate.containsRectangle(bounds))
    {
        juce::Graphics pictureGraphics(picture);
        auto& context = pictureGraphics.getInternalContext();
        context.addTransform(juce::AffineTransform::scale(scale));
        for (const auto& r : upToDate)
            context.excludeClipRectangle(r);
        if (!owner.isOpaque())
        {
            context.setFill(juce::Colours::transparentBlack);
            context.fillRect(bounds, true);
            context.setFill(juce::Colours::black);
        }
        owner.paintEntireComponent(pictureGraphics, true);
    }
    upToDate = bounds;

    if (picture.getBounds() == bounds && owner.getAlpha() >= 1.0f)
        if (auto target = PaintTarget::of(g);
            target.has_value() && (pictureOpaque ? copyOver(picture, *target) : layOver(picture, *target)))
            return;
    g.setColour(juce::Colours::black.withAlpha(owner.getAlpha()));
    g.drawImageTransformed(
        picture,
        juce::AffineTransform::scale(
            static_cast<float>(bounds.getWidth()) / static_cast<float>(picture.getWidth()),
            static_cast<float>(bounds.getHeight()) / static_cast<float>(picture.getHeight())),
        false);
}

bool KeptPicture::invalidateAll()
{
    upToDate.clear();
    return true;
}

bool KeptPicture::invalidate(const juce::Rectangle<int>& area)
{
    upToDate.subtract(area);
    return true;
}

void KeptPicture::releaseResources()
{
    picture = {};
}

} // namespace QuarnUI
