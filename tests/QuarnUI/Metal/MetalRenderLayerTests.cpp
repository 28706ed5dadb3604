/*
 * Checks the Metal rendering layer: its buffers, gradient arrays, shared device and queue,
 * argument buffers, and render passes drawn through renderOnce with two small C++ shader types,
 * then MetalView's screen blending, its repaint areas and its frame clock. TestBuffers binds
 * buffers by position: positions at vertex 0, texture coordinates at vertex 1 and a colour at
 * fragment 0, which is the order both shaders read. FlatDelegate draws each view frame through a
 * MetalRenderCommandBufferFactory. Backdrop paints two known colours behind the view so each
 * blended pixel can be worked out. Tests that move a drawing call update on the factory's position
 * buffer, which must keep its length of eight floats.
 */
#include "QuarnUI/Metal/RenderTestHelpers.h"
#include "QuarnUI/Sources/Metal/MetalArgumentBuffer.h"
#include "QuarnUI/Sources/Metal/MetalGlobals.h"
#include "QuarnUI/Sources/Metal/MetalGradient.h"
#include "QuarnUI/Sources/Metal/MetalPersistentObjects.h"
#include "QuarnUI/Sources/Metal/MetalRenderCommandBufferFactory.h"
#include "QuarnUI/Sources/Metal/MetalResourceBuffer.h"
#include "QuarnUI/Sources/Metal/MetalView.h"

#include "support/MessageLoop.h"
#include "support/UITest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace
{

using QuarnUI::test::rawPixel;
using QuarnUI::test::screen;

using namespace QuarnUI;
using QuarnUI::test::renderOnce;

// Shaders of the tests: vertices straight from buffer 0 (x, y pairs), every
// pixel in the colour of fragment buffer 0; the quad shader also hands u and v
// to the fragment, which writes them into red and green.
struct FlatShader
{
    static constexpr const char* vertexFunctionName = "flatVertex";
    static constexpr const char* fragmentFunctionName = "flatFragment";
    using VertexOut = MetalVertexOut<0>;
    using FragmentIn = MetalFragmentIn<0>;

    // Reads pair k of vertex buffer 0 as clip-space x and y, with z 0 and w 1, and carries no
    // varyings; with fullViewQuad, k = 1 gives (1, -1).
    static VertexOut vertex(std::uint32_t k, const MetalResourceBindings& buffers)
    {
        const float* xy = buffers.vertex<float>(0);
        return {{xy[2 * k], xy[2 * k + 1], 0.0f, 1.0f}, {}};
    }

    using FragmentResources = Float4;
    // Takes the first four floats of fragment buffer 0 as red, green, blue and alpha; fragment
    // then returns them unchanged for every pixel.
    static Float4 fragmentResources(const MetalResourceBindings& buffers)
    {
        const float* c = buffers.fragment<float>(0);
        return {c[0], c[1], c[2], c[3]};
    }
    static Float4 fragment(const FragmentIn&, const Float4& colour) { return colour; }
};

struct UVShader
{
    static constexpr const char* vertexFunctionName = "uvVertex";
    static constexpr const char* fragmentFunctionName = "uvFragment";
    using VertexOut = MetalVertexOut<2>;
    using FragmentIn = MetalFragmentIn<2>;

    // Vertex buffer 1 holds one u, v pair per vertex, parallel to the positions in buffer 0, and
    // both become the two varyings.
    static VertexOut vertex(std::uint32_t k, const MetalResourceBindings& buffers)
    {
        const float* xy = buffers.vertex<float>(0);
        const float* uv = buffers.vertex<float>(1);
        return {{xy[2 * k], xy[2 * k + 1], 0.0f, 1.0f}, {uv[2 * k], uv[2 * k + 1]}};
    }

    using FragmentResources = int;
    // Reads no fragment buffer; the int that fragment gets is ignored.
    static int fragmentResources(const MetalResourceBindings&) { return 0; }
    // Interpolated u goes to red and v to green, fully opaque, so a pixel's colour shows where the
    // rasteriser sampled it.
    static Float4 fragment(const FragmentIn& in, int) { return {in.varyings[0], in.varyings[1], 0.0f, 1.0f}; }
};

// The order of each returned list is the binding index the shaders read, so reordering the members
// changes which buffer a shader sees.
class TestBuffers : public MetalRenderResourceBuffers
{
public:
    // Without texture coordinates the uv buffer is zeros of the positions' length, so vertex
    // buffer 1 always holds one pair per vertex.
    TestBuffers(std::vector<float> positions, std::vector<float> colour, std::vector<float> uv = {})
        : positionBuffer(positions), uvBuffer(uv.empty() ? std::vector<float>(positions.size()) : uv),
          colourBuffer(colour)
    {
    }

    std::vector<std::shared_ptr<MetalBuffer>> buffersToVertexShader() const override
    {
        return {positionBuffer.internalBuffer, uvBuffer.internalBuffer};
    }
    std::vector<std::shared_ptr<MetalBuffer>> buffersToFragmentShader() const override
    {
        return {colourBuffer.internalBuffer};
    }

    MetalResourceBuffer<float> positionBuffer;
    MetalResourceBuffer<float> uvBuffer;
    MetalResourceBuffer<float> colourBuffer;
};

// Corners in strip order bottom-left, bottom-right, top-left, top-right: two triangles covering
// all of clip space.
const std::vector<float> fullViewQuad{-1, -1, 1, -1, -1, 1, 1, 1};

// Only red, green and blue are compared. The default tolerance of 1 absorbs rounding, and 0 is
// passed where the backdrop must come through exactly.
void expectPixel(const juce::Image& image, int x, int y, int r, int g, int b, int tolerance = 1)
{
    const auto c = rawPixel(image, x, y);
    EXPECT_NEAR(c.getRed(), r, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(c.getGreen(), g, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(c.getBlue(), b, tolerance) << "at " << x << "," << y;
}

// Three floats make 12 bytes and one int64 makes 8; update must write into the storage the buffer
// already has.
TEST(MetalResourceBuffer, IsMadeFromItsListAndUpdatedInPlace)
{
    MetalResourceBuffer<float> floats(std::vector<float>{1.0f, 2.0f, 3.0f});
    EXPECT_EQ(floats.numElements, 3);
    EXPECT_EQ(floats.internalBuffer->length(), 12u);
    // Kept so the check after update proves the values were written in place rather than into a
    // new allocation.
    const void* storage = floats.internalBuffer->contents();

    floats.update(std::vector<float>{4.0f, 5.0f, 6.0f});
    EXPECT_EQ(floats.internalBuffer->contents(), storage);
    EXPECT_EQ(std::vector<float>(floats.contents().begin(), floats.contents().end()),
              (std::vector<float>{4.0f, 5.0f, 6.0f}));
    EXPECT_EQ(floats.numElements, 3);

    MetalResourceBuffer<std::int64_t> count(std::vector<std::int64_t>{7});
    EXPECT_EQ(count.internalBuffer->length(), 8u);
    // The shaders read the low half of the 64-bit value as a 32-bit integer.
    EXPECT_EQ(*static_cast<const std::int32_t*>(count.internalBuffer->contents()), 7);
}

// An update of any other length, shorter or longer, ends the process with a message containing
// "exactly its own length".
TEST(MetalResourceBufferDeathTest, UpdateOfAnotherLengthStopsTheProcess)
{
    MetalResourceBuffer<float> floats(std::vector<float>{1.0f, 2.0f});
    EXPECT_DEATH(floats.update(std::vector<float>{1.0f}), "exactly its own length");
    EXPECT_DEATH(floats.update(std::vector<float>{1.0f, 2.0f, 3.0f}), "exactly its own length");
}

// genericRGB keeps 2.0 out of range as given; fromColour of 0x80ff0000 gives red 1 and, last,
// alpha 128/255.
TEST(MetalGradient, ListsItsComponentsAlphaLast)
{
    const MetalGradient gradient{MetalColor::genericRGB(2.0f, 0.0f, 0.0f, 1.0f),
                                 MetalColor::fromColour(juce::Colour(0x80ff0000))};
    EXPECT_EQ(gradient.startColorAsArray(), (std::vector<float>{2.0f, 0.0f, 0.0f, 1.0f}));
    const auto end = gradient.endColorAsArray();
    ASSERT_EQ(end.size(), 4u);
    EXPECT_FLOAT_EQ(end[0], 1.0f);
    EXPECT_NEAR(end[3], 128.0f / 255.0f, 1.0e-6f);
}

// A default-built colour has no components, so reading it as an array ends the process.
TEST(MetalGradientDeathTest, AColourWithoutComponentsStopsTheProcess)
{
    const MetalGradient gradient{{}, MetalColor::genericRGB(0, 0, 0, 1)};
    EXPECT_DEATH(gradient.startColorAsArray(), "has components");
}

// device() and commandQueue() return the same object on each call, and a MetalPersistentObjects
// has a device and a queue of its own.
TEST(MetalGlobals, OneDeviceAndOneQueueForTheProcess)
{
    EXPECT_EQ(&MetalGlobals::device(), &MetalGlobals::device());
    EXPECT_EQ(&MetalGlobals::commandQueue(), &MetalGlobals::commandQueue());
    const MetalPersistentObjects own;
    EXPECT_NE(own.device, nullptr);
    EXPECT_NE(own.commandQueue, nullptr);
}

// The argument buffer's contents are an array of Entry, one per member in the order given; two
// floats make the first entry's length 8.
TEST(MetalArgumentBuffer, ListsItsMembersInOrder)
{
    MetalResourceBuffer<float> a(std::vector<float>{1, 2});
    MetalResourceBuffer<float> b(std::vector<float>{3});
    const MetalArgumentBuffer arguments({{a.internalBuffer, {0}}, {b.internalBuffer, {1}}});
    const auto* entries =
        static_cast<const MetalArgumentBuffer::Entry*>(arguments.internalBuffer->contents());
    EXPECT_EQ(entries[0].address, a.internalBuffer->contents());
    EXPECT_EQ(entries[0].length, 8u);
    EXPECT_EQ(entries[1].address, b.internalBuffer->contents());
}

TEST(MetalRenderPass, ClearsToOpaqueBlackAndBindsBuffersByPosition)
{
    // A transparent colour draws nothing: the pass's opaque black stays.
    auto image = renderOnce<FlatShader>(
        8, 6, std::make_shared<TestBuffers>(fullViewQuad, std::vector<float>{1, 1, 1, 0}),
        MetalPrimitiveType::triangleStrip, 4);
    // Two opposite corners and an inner pixel all keep alpha 255 and red 0, so the transparent
    // quad left the clear untouched.
    for (auto [x, y] : {std::pair{0, 0}, {7, 5}, {3, 2}})
    {
        const auto p = rawPixel(image, x, y);
        EXPECT_EQ(p.getAlpha(), 255);
        EXPECT_EQ(p.getRed(), 0);
    }

    // Fragment buffer 0 is the colour list, the first fragment kind.
    image = renderOnce<FlatShader>(
        8, 6, std::make_shared<TestBuffers>(fullViewQuad, std::vector<float>{0, 1, 0, 1}),
        MetalPrimitiveType::triangleStrip, 4);
    expectPixel(image, 0, 0, 0, 255, 0);
    expectPixel(image, 7, 5, 0, 255, 0);
}

TEST(MetalRenderPass, BlendsBySourceAlphaOverTheClearedBlack)
{
    // A source colour and the RGBA expected at pixel (2, 2), in 0 to 255.
    struct Case
    {
        std::vector<float> colour;
        int red, green, blue, alpha;
    };
    // colour x alpha over black; alpha a x a + 1 x (1 - a); values clamp to 0..1 first.
    const Case cases[] = {
        {{1.0f, 0.5f, 0.0f, 1.0f}, 255, 128, 0, 255}, {{1.0f, 1.0f, 0.2f, 0.8f}, 204, 204, 41, 214},
        {{2.0f, 0.0f, 0.0f, 1.0f}, 255, 0, 0, 255},   {{0.5f, 0.5f, 0.5f, 2.0f}, 128, 128, 128, 255},
        {{-1.0f, 0.5f, 0.5f, 0.5f}, 0, 64, 64, 191},
    };
    // Example: (1, 1, 0.2, 0.8) gives blue 0.2 x 0.8 = 0.16, so 41, and alpha 0.8 x 0.8 + 0.2 =
    // 0.84, so 214. Clamping first turns red -1 into 0 and alpha 2 into 1.
    for (const auto& c : cases)
    {
        const auto image = renderOnce<FlatShader>(4, 4, std::make_shared<TestBuffers>(fullViewQuad, c.colour),
                                                  MetalPrimitiveType::triangleStrip, 4);
        const auto p = rawPixel(image, 2, 2);
        EXPECT_NEAR(p.getRed(), c.red, 1);
        EXPECT_NEAR(p.getGreen(), c.green, 1);
        EXPECT_NEAR(p.getBlue(), c.blue, 1);
        EXPECT_NEAR(p.getAlpha(), c.alpha, 1);
    }
}

TEST(MetalRasteriser, FullViewQuadInterpolatesAtPixelCentres)
{
    // Texture coordinates as the meter uses them: u left to right, v top to bottom.
    const std::vector<float> uv{0, 1, 1, 1, 0, 0, 1, 0};
    const auto image = renderOnce<UVShader>(
        10, 4, std::make_shared<TestBuffers>(fullViewQuad, std::vector<float>{0, 0, 0, 1}, uv),
        MetalPrimitiveType::triangleStrip, 4);
    // Pixel centres: column 0 is at 0.5 / 10 = 0.05 of the width and row 0 at 0.5 / 4 = 0.125 of
    // the height; column 9 and row 3 give 0.95 and 0.875.
    expectPixel(image, 0, 0, juce::roundToInt(0.05f * 255), juce::roundToInt(0.125f * 255), 0);
    expectPixel(image, 9, 3, juce::roundToInt(0.95f * 255), juce::roundToInt(0.875f * 255), 0);
}

TEST(MetalRasteriser, ColumnStripFillsBetweenItsPairsWithoutOverlap)
{
    // Two columns: bottom edge to half height over the left half, to the top
    // over the right half; a translucent colour shows any pixel drawn twice.
    const std::vector<float> strip{-1, -1, -1, 0, 0, -1, 0, 0, 0, -1, 0, 1, 1, -1, 1, 1};
    const auto image =
        renderOnce<FlatShader>(8, 8, std::make_shared<TestBuffers>(strip, std::vector<float>{1, 1, 1, 0.5f}),
                               MetalPrimitiveType::triangleStrip, 8);
    // Triangles 2 and 3 of the strip have all their vertices on x = 0, so they draw nothing. On an
    // 8 x 8 image the left column fills rows 4 to 7 only, and row 3 stays black. Pixels 3 and 4 on
    // either side of the shared edge at 128 prove neither was drawn twice, which would have given
    // about 191.
    expectPixel(image, 1, 7, 128, 128, 128);
    expectPixel(image, 1, 4, 128, 128, 128);
    expectPixel(image, 1, 3, 0, 0, 0);
    expectPixel(image, 6, 0, 128, 128, 128);
    expectPixel(image, 3, 6, 128, 128, 128);
    expectPixel(image, 4, 6, 128, 128, 128);
}

// The square spans clip -0.5 to 0.5, so pixel centres 2.5 to 5.5 in each direction: 4 x 4 = 16 lit
// pixels. Any pixel on the diagonal that both triangles drew would show about 191 instead of 128.
TEST(MetalRasteriser, GenericTrianglesShareEdgesWithoutOverlap)
{
    // One triangle strip that is not a full-view quad: a square in the middle.
    const std::vector<float> square{-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    const auto image =
        renderOnce<FlatShader>(8, 8, std::make_shared<TestBuffers>(square, std::vector<float>{1, 1, 1, 0.5f}),
                               MetalPrimitiveType::triangleStrip, 4);
    int lit = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const int red = rawPixel(image, x, y).getRed();
            EXPECT_TRUE(red == 0 || std::abs(red - 128) <= 1) << x << "," << y;
            lit += red > 0 ? 1 : 0;
        }
    EXPECT_EQ(lit, 16);
}

// Clip y 0.1 lies (1 - 0.1) / 2 x 10 = 4.5 rows from the top, the centre of row 4. All ten pixels
// at 128 show that the centre vertex shared by both segments is drawn once.
TEST(MetalRasteriser, LineStripDrawsOnePixelPerStepAndNoVertexTwice)
{
    // Across the middle row, in two segments that meet at the centre.
    const std::vector<float> line{-1, 0.1f, 0, 0.1f, 1, 0.1f};
    const auto image =
        renderOnce<FlatShader>(10, 10, std::make_shared<TestBuffers>(line, std::vector<float>{1, 1, 1, 0.5f}),
                               MetalPrimitiveType::lineStrip, 3);
    for (int x = 0; x < 10; ++x)
    {
        expectPixel(image, x, 4, 128, 128, 128);
        expectPixel(image, x, 5, 0, 0, 0);
    }
}

// A delegate that draws a flat colour through the frame sequence.
class FlatDelegate : public MetalViewDelegate
{
public:
    // Four vertices of fullViewQuad drawn as a triangle strip, in the given colour.
    explicit FlatDelegate(std::vector<float> colour)
        : factory(4, MetalPrimitiveType::triangleStrip,
                  std::make_shared<TestBuffers>(fullViewQuad, std::move(colour)))
    {
    }

    // frames counts every call; drawn keeps the factory's latest result, which is false when
    // nothing was drawn, as for a view without area.
    void draw(MetalView& view) override
    {
        ++frames;
        drawn = factory.drawFrame(view, descriptor);
    }
    // The quad is in clip space, so it covers any drawable size without change.
    void drawableSizeWillChange(MetalView&, juce::Point<int>) override {}

    MetalRenderCommandBufferFactory<FlatShader, TestBuffers> factory;
    // Clears each frame to opaque black before drawing, which the check that each frame starts
    // from black depends on.
    MetalRenderPassDescriptor descriptor = MetalRenderPassDescriptor::clearingToOpaqueBlack();
    int frames = 0;
    bool drawn = false;
};

// A backdrop of known colours behind the drawing view.
class Backdrop : public juce::Component
{
public:
    // Opaque grey 0x404040, with orange 0xc08000 over the left half; the view checks sample x = 2
    // for the orange and x = 15 for the grey.
    Backdrop() { setOpaque(true); }
    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colour(0xff404040));
        g.setColour(juce::Colour(0xffc08000));
        g.fillRect(0, 0, getWidth() / 2, getHeight());
    }
};

// Without bounds the drawable size is zero and there is no drawable yet; the clear colour is fully
// transparent.
TEST(MetalView, IsConfiguredForScreenCompositingAtThirtyFramesPerSecond)
{
    auto view = MetalView::createWithInitialConfig({}, false);
    EXPECT_EQ(view->device, &MetalGlobals::device());
    EXPECT_EQ(view->compositingFilter, "screenBlendMode");
    EXPECT_EQ(view->getPreferredFramesPerSecond(), 30);
    EXPECT_FALSE(view->isPaused());
    EXPECT_FALSE(view->getEnableSetNeedsDisplay());
    EXPECT_TRUE(view->presentsWithTransaction);
    EXPECT_EQ(view->clearColor.alpha, 0.0);
    EXPECT_EQ(view->getDrawableSize(), juce::Point<int>());
    EXPECT_FALSE(view->currentDrawable().has_value());
}

// In place, or over its own copy of what lies behind, whatever it paints into.
TEST(MetalView, ScreenBlendsItsFrameOverWhatLiesBehind)
{
    Backdrop parent;
    parent.setSize(20, 10);
    auto delegate = std::make_shared<FlatDelegate>(std::vector<float>{0.5f, 0.0f, 1.0f, 1.0f});
    auto view = MetalView::createWithInitialConfig(delegate, false);
    parent.addAndMakeVisible(*view);
    view->setBounds(parent.getLocalBounds());
    // Drawn once; each case then paints the same frame into its own image.
    view->drawFrame();

    struct Case
    {
        const char* what;
        juce::Image::PixelFormat format;
        std::function<void(juce::Graphics&)> prepare;
    };
    // ARGB and RGB targets, an origin offset with one column excluded, and a path clip with a
    // fractional right edge.
    const Case cases[] = {
        {"ARGB picture", juce::Image::ARGB, [](juce::Graphics&) {}},
        {"RGB picture", juce::Image::RGB, [](juce::Graphics&) {}},
        {"an offset and a clip of rectangles", juce::Image::ARGB,
         [](juce::Graphics& g)
         {
             g.setOrigin({3, 2});
             g.excludeClipRegion({10, 0, 1, 10});
         }},
        // A clip with soft edges: the view paints its own copy of what lies behind.
        {"a clip shaped by a path", juce::Image::ARGB,
         [](juce::Graphics& g)
         {
             juce::Path p;
             p.addRectangle(0.0f, 0.0f, 20.5f, 10.0f);
             g.reduceClipRegion(p);
         }},
    };
    for (const auto& c : cases)
    {
        juce::Image image(c.format, 30, 20, true, juce::SoftwareImageType());
        juce::Point<int> origin;
        {
            juce::Graphics g(image);
            c.prepare(g);
            // Negating the clip's top-left maps component pixels to image pixels: after
            // setOrigin({3, 2}) the clip starts at (-3, -2), so component (x, y) lands at image (x
            // + 3, y + 2).
            origin = g.getClipBounds().getPosition() * -1;
            parent.paintEntireComponent(g, false);
        }
        // screen(b, s) = b + s - b s per channel.
        const auto at = [&](int x, int y) { return image.getPixelAt(origin.x + x, origin.y + y); };
        // The frame is (128, 0, 255). Screening with 0 keeps the backdrop, so green stays 0x80
        // over orange; screening with 255 gives 255, so blue is full over either half.
        for (const auto& [x, behind] :
             {std::pair<int, juce::Colour>{2, juce::Colour(0xffc08000)}, {15, juce::Colour(0xff404040)}})
        {
            const auto p = at(x, 5);
            EXPECT_NEAR(p.getRed(), screen(behind.getRed(), 128), 1) << c.what << " at " << x;
            EXPECT_NEAR(p.getGreen(), screen(behind.getGreen(), 0), 1) << c.what << " at " << x;
            EXPECT_NEAR(p.getBlue(), screen(behind.getBlue(), 255), 1) << c.what << " at " << x;
        }
    }
}

// Alpha 0 over the black clear leaves black, and screening black changes nothing, so even with a
// frame drawn the backdrop must come through with tolerance 0.
TEST(MetalView, AFrameThatDrawsNothingLeavesTheBackdropExactly)
{
    Backdrop parent;
    parent.setSize(20, 10);
    auto delegate = std::make_shared<FlatDelegate>(std::vector<float>{1, 1, 1, 0});
    auto view = MetalView::createWithInitialConfig(delegate, false);
    parent.addAndMakeVisible(*view);
    view->setBounds(parent.getLocalBounds());
    view->drawFrame();
    ASSERT_TRUE(delegate->drawn);

    const auto snapshot = parent.createComponentSnapshot(parent.getLocalBounds());
    expectPixel(snapshot, 2, 5, 0xc0, 0x80, 0x00, 0);
    expectPixel(snapshot, 15, 5, 0x40, 0x40, 0x40, 0);
}

// A white frame screens to 255 over any backdrop. Clearing the delegate must remove what was
// shown, without another drawFrame.
TEST(MetalView, WithoutADelegateShowsNothingUntilOneIsGiven)
{
    Backdrop parent;
    parent.setSize(20, 10);
    auto view = MetalView::createWithInitialConfig({}, false);
    parent.addAndMakeVisible(*view);
    view->setBounds(parent.getLocalBounds());
    view->drawFrame();
    EXPECT_EQ(view->numPresentedFrames(), 0);
    expectPixel(parent.createComponentSnapshot(parent.getLocalBounds()), 15, 5, 0x40, 0x40, 0x40, 0);

    auto delegate = std::make_shared<FlatDelegate>(std::vector<float>{1, 1, 1, 1});
    view->setDelegate(delegate);
    view->drawFrame();
    EXPECT_EQ(delegate->frames, 1);
    expectPixel(parent.createComponentSnapshot(parent.getLocalBounds()), 15, 5, 255, 255, 255);

    view->setDelegate({});
    expectPixel(parent.createComponentSnapshot(parent.getLocalBounds()), 15, 5, 0x40, 0x40, 0x40, 0);
}

// Without setBounds the view has no area: the delegate is still asked to draw, but the factory
// draws nothing and no command buffer is committed.
TEST(MetalView, AViewWithoutAreaSkipsTheFrame)
{
    auto delegate = std::make_shared<FlatDelegate>(std::vector<float>{1, 1, 1, 1});
    auto view = MetalView::createWithInitialConfig(delegate, false);
    const auto committedBefore = MetalGlobals::commandQueue().numCommittedBuffers();
    view->drawFrame();
    EXPECT_EQ(delegate->frames, 1);
    EXPECT_FALSE(delegate->drawn);
    EXPECT_EQ(MetalGlobals::commandQueue().numCommittedBuffers(), committedBefore);
}

TEST(MetalView, TwoViewsDrawOneAfterTheOtherThroughTheOneQueue)
{
    Backdrop parent;
    parent.setSize(20, 10);
    auto red = std::make_shared<FlatDelegate>(std::vector<float>{1, 0, 0, 1});
    auto blue = std::make_shared<FlatDelegate>(std::vector<float>{0, 0, 1, 1});
    auto left = MetalView::createWithInitialConfig(red, false);
    auto right = MetalView::createWithInitialConfig(blue, false);
    parent.addAndMakeVisible(*left);
    parent.addAndMakeVisible(*right);
    left->setBounds(0, 0, 20, 10);
    right->setBounds(0, 0, 20, 10);
    const auto committedBefore = MetalGlobals::commandQueue().numCommittedBuffers();
    left->drawFrame();
    right->drawFrame();
    // Each drawFrame commits exactly one command buffer to the shared queue.
    EXPECT_EQ(MetalGlobals::commandQueue().numCommittedBuffers(), committedBefore + 2);

    // The view in front screens over the one behind, which screens over the backdrop.
    expectPixel(parent.createComponentSnapshot(parent.getLocalBounds()), 15, 5, 255, 0x40, 255);
}

} // namespace

namespace
{

TEST(MetalView, EachFrameStartsFromBlackWhateverTheFramesBeforeDrew)
{
    Backdrop parent;
    parent.setSize(20, 10);
    auto delegate = std::make_shared<FlatDelegate>(std::vector<float>{1, 1, 1, 1});
    auto view = MetalView::createWithInitialConfig(delegate, false);
    parent.addAndMakeVisible(*view);
    view->setBounds(parent.getLocalBounds());
    view->drawFrame(); // the whole view white, into one of the two images

    // Then a small square in the middle only, in both images in turn.
    delegate->factory.resourceBuffers->positionBuffer.update(
        std::vector<float>{-0.2f, -0.2f, 0.2f, -0.2f, -0.2f, 0.2f, 0.2f, 0.2f});
    // In a 20 x 10 view the square covers about x 8 to 12 and y 4 to 6, so (10, 5) is white and
    // (2, 5) and (15, 1) must be backdrop again. Three frames reach both images and return to the
    // first.
    for (int frame = 0; frame < 3; ++frame)
    {
        view->drawFrame();
        const auto snapshot = parent.createComponentSnapshot(parent.getLocalBounds());
        expectPixel(snapshot, 2, 5, 0xc0, 0x80, 0x00, 0);
        expectPixel(snapshot, 15, 1, 0x40, 0x40, 0x40, 0);
        expectPixel(snapshot, 10, 5, 255, 255, 255, 0);
    }
}

// A window paints again only where the frame shown so far drew and where the
// new one draws, and shows what a paint of everything shows: a square moving
// from the top band of rows to the bottom one, then gone.
TEST(MetalView, AWindowPaintsAgainOnlyWhereTheShownAndTheNewFrameDraw)
{
    Backdrop parent;
    parent.setSize(40, 2 * MetalDrawnArea::rowsPerBand);
    auto delegate = std::make_shared<FlatDelegate>(std::vector<float>{1, 1, 1, 1});
    auto view = MetalView::createWithInitialConfig(delegate, false);
    parent.addAndMakeVisible(*view);
    view->setBounds(parent.getLocalBounds());
    kelvane::test::WindowPaints window(parent);
    // Read once before the steps, so what adding and sizing the view asked is not counted in the
    // first step.
    window.paintAsked();

    const auto top = juce::Rectangle<int>(0, 0, 40, MetalDrawnArea::rowsPerBand);
    const auto bottom = top.withY(MetalDrawnArea::rowsPerBand);
    // Each square is 0.4 clip units high: square(0.5) lies in the top band, square(-0.9) in the
    // bottom one. Eight values of 2.0 put every vertex outside the view, so nothing draws.
    const auto square = [](float y) { return std::vector<float>{-0.5f, y, 0.5f, y, -0.5f, y + 0.4f, 0.5f, y + 0.4f}; };
    struct Step
    {
        const char* what;
        std::vector<float> positions;
        std::vector<juce::Rectangle<int>> asked, notAsked;
    };
    // Moving asks for both bands, where the shown frame drew and where the new one draws; going
    // away asks only for the band to erase; staying away asks for nothing.
    const Step steps[] = {
        {"a square at the top", square(0.5f), {top}, {bottom}},
        {"moved to the bottom", square(-0.9f), {top, bottom}, {}},
        {"gone", std::vector<float>(8, 2.0f), {bottom}, {top}},
        {"still gone", std::vector<float>(8, 2.0f), {}, {top, bottom}},
    };
    for (const auto& step : steps)
    {
        delegate->factory.resourceBuffers->positionBuffer.update(step.positions);
        view->drawFrame();
        const auto asked = window.paintAsked();
        for (const auto& r : step.asked)
            EXPECT_TRUE(asked.intersects(r.reduced(1))) << step.what;
        for (const auto& r : step.notAsked)
            EXPECT_FALSE(asked.intersects(r)) << step.what;
        const auto afresh =
            parent.createComponentSnapshot(parent.getLocalBounds(), true).convertedToFormat(juce::Image::ARGB);
        // The partly repainted window must match a paint of everything, pixel for pixel.
        EXPECT_EQ(QuarnUI::test::differingPixels(window.picture(), afresh), 0) << step.what;
    }
}

// A drawing whose last row is the first row of a band of rows: that band is
// drawn into too, so the frame shows the row, and the image's next clear
// restores it.
TEST(MetalView, ARowAloneInItsBandIsShownAndClearedAgain)
{
    Backdrop parent;
    parent.setSize(40, 2 * MetalDrawnArea::rowsPerBand);
    auto delegate = std::make_shared<FlatDelegate>(std::vector<float>{1, 1, 1, 1});
    auto view = MetalView::createWithInitialConfig(delegate, false);
    parent.addAndMakeVisible(*view);
    view->setBounds(parent.getLocalBounds());

    // A column strip (as the meters draw) from row 20 to row 32, the first of
    // the second band; then one in rows 50 to 59 alone. Each drawn twice, once
    // into each of the two images.
    const auto rowsDown = [](float row) { return 1.0f - row / MetalDrawnArea::rowsPerBand; };
    const auto square = [](float top, float bottom)
    { return std::vector<float>{-0.5f, bottom, -0.5f, top, 0.5f, bottom, 0.5f, top}; };
    const int firstRowOfBand = MetalDrawnArea::rowsPerBand;
    struct Step
    {
        const char* what;
        std::vector<float> positions;
        bool rowDrawn;
    };
    // Edges at rows 20 and 33 cover the pixel centres 20.5 to 32.5, so rows 20 to 32 are lit and
    // the last of them is firstRowOfBand.
    const Step steps[] = {
        {"ending in the band's first row", square(rowsDown(20.0f), rowsDown(33.0f)), true},
        {"further down", square(rowsDown(50.0f), rowsDown(60.0f)), false},
    };
    // Each step is drawn twice so both images are checked; in the second step the row lit before
    // must be grey in each of them.
    for (const auto& step : steps)
        for (int image = 0; image < 2; ++image)
        {
            SCOPED_TRACE(step.what);
            delegate->factory.resourceBuffers->positionBuffer.update(step.positions);
            view->drawFrame();
            const auto snapshot = parent.createComponentSnapshot(parent.getLocalBounds());
            // At x = 25, over the grey half, white screens to 255 and an undrawn pixel stays at
            // the backdrop's 0x40.
            const int grey = step.rowDrawn ? 255 : 0x40;
            expectPixel(snapshot, 25, firstRowOfBand, grey, grey, grey, 0);
            expectPixel(snapshot, 25, firstRowOfBand + 1, 0x40, 0x40, 0x40, 0);
            expectPixel(snapshot, 25, step.rowDrawn ? 20 : 55, 255, 255, 255, 0);
        }
}

} // namespace

namespace
{

TEST(MetalView, ShownItDrawsOnItsOwnClockAndHiddenItStops)
{
    Backdrop parent;
    parent.setSize(20, 10);
    auto delegate = std::make_shared<FlatDelegate>(std::vector<float>{1, 1, 1, 1});
    auto view = MetalView::createWithInitialConfig(delegate, false);
    parent.addAndMakeVisible(*view);
    view->setBounds(parent.getLocalBounds());
    kelvane::test::TestWindow window(parent, {100, 100, 20, 10});
    // No drawFrame call here: the frames come from the view's own clock once the window shows it.
    ASSERT_TRUE(
        kelvane::test::pumpUntil([&] { return delegate->frames >= 3; }));

    parent.setVisible(false);
    // A frame already on its way is drawn; then none comes for a while.
    kelvane::test::pumpPending();
    const int framesWhenHidden = delegate->frames;
    kelvane::test::pumpFor(std::chrono::milliseconds(150));
    // At 30 frames a second, 150 ms would otherwise bring four or five more frames.
    EXPECT_EQ(delegate->frames, framesWhenHidden);
}

} // namespace
