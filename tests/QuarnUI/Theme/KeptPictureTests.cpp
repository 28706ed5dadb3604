#include "QuarnUI/Metal/RenderTestHelpers.h"
#include "QuarnUI/Sources/Theme/KeptPicture.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

using QuarnUI::KeptPicture;
using QuarnUI::test::differingPixels;

// Half-transparent shapes over nothing: every kind of pixel a kept picture holds
// (clear, soft edge, translucent, opaque).
class Shapes : public juce::Component
{
public:
    void paint(juce::Graphics& g) override
    {
        ++paints;
        if (isOpaque())
            g.fillAll(juce::Colour(0xff283848));
        g.setGradientFill(juce::ColourGradient(juce::Colour(0x80ff8000), 0.0f, 0.0f, juce::Colour(0x2000c0ff),
                                               static_cast<float>(getWidth()),
                                               static_cast<float>(getHeight()), false));
        g.fillEllipse(getLocalBounds().reduced(3).toFloat());
        g.setColour(colour);
        g.fillRect(juce::Rectangle<float>(4.5f, 6.25f, 9.0f, 5.5f));
    }
    juce::Colour colour{0xff20e040};
    int paints = 0;
};

class Backdrop : public juce::Component
{
public:
    void paint(juce::Graphics& g) override
    {
        g.setGradientFill(juce::ColourGradient(juce::Colour(0xff303040), 0.0f, 0.0f, juce::Colour(0x60e0e0a0),
                                               static_cast<float>(getWidth()), 0.0f, false));
        g.fillAll();
    }
};

// How the shapes are kept: as our picture, as the framework's, or not at all.
enum class Kept
{
    ours,
    frameworks,
    none
};

struct Scene
{
    explicit Scene(Kept kept, bool opaque = false)
    {
        backdrop.setSize(61, 37);
        backdrop.addAndMakeVisible(shapes);
        shapes.setBounds(7, 3, 45, 29);
        shapes.setOpaque(opaque);
        if (kept == Kept::ours)
            KeptPicture::keep(shapes);
        else if (kept == Kept::frameworks)
            shapes.setBufferedToImage(true);
    }

    juce::Image paint(juce::Image::PixelFormat format, const std::function<void(juce::Graphics&)>& prepare)
    {
        juce::Image image(format, 61, 37, true, juce::SoftwareImageType());
        juce::Graphics g(image);
        prepare(g);
        backdrop.paintEntireComponent(g, false);
        return image;
    }

    Backdrop backdrop;
    Shapes shapes;
};

// Laid over in place or drawn by the framework, the window gets exactly the
// pixels the framework's own kept picture gives it.
TEST(KeptPicture, LaysItselfOverExactlyAsTheFrameworksPictureDoes)
{
    struct Case
    {
        const char* what;
        juce::Image::PixelFormat format;
        std::function<void(juce::Graphics&)> prepare;
        bool opaque = false;
    };
    const auto rectangles = [](juce::Graphics& g) { g.excludeClipRegion({20, 0, 3, 37}); };
    const auto softEdged = [](juce::Graphics& g)
    {
        juce::Path oval;
        oval.addEllipse(2.5f, 1.5f, 55.0f, 33.0f);
        g.reduceClipRegion(oval);
    };
    const Case cases[] = {
        {"ARGB", juce::Image::ARGB, [](juce::Graphics&) {}},
        {"RGB", juce::Image::RGB, [](juce::Graphics&) {}},
        {"a clip of rectangles", juce::Image::ARGB, rectangles},
        {"a soft-edged clip", juce::Image::ARGB, softEdged},
        // An opaque component is copied, not blended.
        {"opaque, ARGB", juce::Image::ARGB, [](juce::Graphics&) {}, true},
        {"opaque, RGB", juce::Image::RGB, [](juce::Graphics&) {}, true},
        {"opaque, a clip of rectangles", juce::Image::ARGB, rectangles, true},
        {"opaque, a soft-edged clip", juce::Image::ARGB, softEdged, true},
    };
    for (const auto& c : cases)
    {
        Scene ours(Kept::ours, c.opaque), frameworks(Kept::frameworks, c.opaque);
        // Twice: the first paint makes the picture, the second only lays it over.
        for (int frame = 0; frame < 2; ++frame)
            EXPECT_EQ(differingPixels(ours.paint(c.format, c.prepare), frameworks.paint(c.format, c.prepare)),
                      0)
                << c.what << ", frame " << frame;
    }
}

TEST(KeptPicture, PaintsTheComponentAgainOnlyWhereItChanged)
{
    Scene scene(Kept::ours);
    const auto none = [](juce::Graphics&) {};
    scene.paint(juce::Image::ARGB, none);
    scene.paint(juce::Image::ARGB, none);
    EXPECT_EQ(scene.shapes.paints, 1);

    scene.shapes.colour = juce::Colour(0xffff0000);
    scene.shapes.repaint();
    const auto image = scene.paint(juce::Image::ARGB, none);
    EXPECT_EQ(scene.shapes.paints, 2);
    const auto p = image.getPixelAt(7 + 8, 3 + 8);
    EXPECT_EQ(p.getRed(), 255);
    EXPECT_EQ(p.getGreen(), 0);
}

// An opaque component asked to paint only a part that changed paints it
// straight into the window, as a component kept in no picture does; its
// picture catches up, to the framework's picture, when a paint needs the kept
// parts around it.
TEST(KeptPicture, AnOpaquePicturePaintsAChangedPartAloneStraightIntoTheTarget)
{
    Scene ours(Kept::ours, true), frameworks(Kept::frameworks, true), plain(Kept::none, true);
    const auto none = [](juce::Graphics&) {};
    const juce::Rectangle<int> changed(4, 6, 10, 7);
    const auto onlyChanged = [&](juce::Graphics& g) { g.reduceClipRegion(changed + ours.shapes.getPosition()); };
    for (auto* scene : {&ours, &frameworks, &plain})
        scene->paint(juce::Image::ARGB, none);

    for (auto* scene : {&ours, &frameworks, &plain})
    {
        scene->shapes.colour = juce::Colour(0xffff0000);
        scene->shapes.repaint(changed);
    }
    EXPECT_EQ(differingPixels(ours.paint(juce::Image::ARGB, onlyChanged), plain.paint(juce::Image::ARGB, onlyChanged)),
              0);
    EXPECT_EQ(ours.shapes.paints, 2);

    // The picture was left as it was there: the whole paint paints the part again.
    EXPECT_EQ(differingPixels(ours.paint(juce::Image::ARGB, none), frameworks.paint(juce::Image::ARGB, none)), 0);
    EXPECT_EQ(ours.shapes.paints, 3);
    ours.paint(juce::Image::ARGB, none);
    EXPECT_EQ(ours.shapes.paints, 3);
}

} // namespace
