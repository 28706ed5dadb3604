/*
 * Helpers for component tests. They snapshot, query and sample images; find MetalView children;
 * look up tooltips; and save PNG artefacts. TestWindow puts a component on the desktop through a
 * headless peer that records bounds, focus and bring-to-front calls. WindowPaints collects repaint
 * requests through a cached image and paints only those areas into a persistent picture, as a
 * window would. ScopedScreen adds a fake display for its lifetime. The mouse helpers feed events
 * to a component's peer with their own clock and held modifiers.
 */
#include "support/UITest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

namespace kelvane::test
{

juce::Image paintToImage(juce::Component& component, float scale)
{
    // Includes children, at the given scale, over the component's whole local area.
    return component.createComponentSnapshot(component.getLocalBounds(), true, scale);
}

std::vector<QuarnUI::MetalView*> drawingViewsIn(juce::Component& component)
{
    std::vector<QuarnUI::MetalView*> views;
    // Depth-first, with each component listed before its descendants.
    if (auto* view = dynamic_cast<QuarnUI::MetalView*>(&component))
        views.push_back(view);
    for (auto* child : component.getChildren())
        for (auto* view : drawingViewsIn(*child))
            views.push_back(view);
    return views;
}

juce::Colour pixelAt(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y);
}

bool coloursClose(juce::Colour a, juce::Colour b, int tolerance)
{
    auto near = [tolerance](juce::uint8 p, juce::uint8 q) { return std::abs(int(p) - int(q)) <= tolerance; };
    // Unlike shots::close, alpha is compared too.
    return near(a.getRed(), b.getRed()) && near(a.getGreen(), b.getGreen()) &&
           near(a.getBlue(), b.getBlue()) && near(a.getAlpha(), b.getAlpha());
}

int countPixels(const juce::Image& image, const std::function<bool(juce::Colour)>& predicate)
{
    int count = 0;
    // BitmapData is read once for the whole image instead of calling getPixelAt per pixel.
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
            count += predicate(data.getPixelColour(x, y)) ? 1 : 0;
    return count;
}

bool hueNear(juce::Colour c, float hue, float tolerance)
{
    // Grey or very dark colours have no meaningful hue, so they never match.
    if (c.getSaturation() < 0.25f || c.getBrightness() < 0.15f)
        return false;
    const auto d = std::abs(c.getHue() - hue);
    // Hue wraps around at 1.0. For example, 0.97 against 0.02 gives d = 0.95, and the distance
    // used is 0.05.
    return std::min(d, 1.0f - d) < tolerance;
}

float meanBrightness(const juce::Image& image, juce::Rectangle<int> area, int step)
{
    double sum = 0.0;
    int n = 0;
    // The area is clipped to the image, so out-of-range parts are ignored. An empty result yields
    // 0.
    area = area.getIntersection(image.getBounds());
    // Only every step-th pixel in each direction is sampled. A step of 2 reads a quarter of the
    // pixels.
    for (int y = area.getY(); y < area.getBottom(); y += step)
        for (int x = area.getX(); x < area.getRight(); x += step, ++n)
            sum += image.getPixelAt(x, y).getBrightness();
    return n > 0 ? static_cast<float>(sum / n) : 0.0f;
}

juce::String tooltipAt(juce::Component& component, juce::Point<int> position)
{
    auto* top = component.getTopLevelComponent();
    // The point is moved into the top-level component's coordinates before hit-testing from there.
    const auto inTop = top->getLocalPoint(&component, position);
    if (!top->contains(inTop))
        return {};
    auto* under = top->getComponentAt(inTop);
    // Only the component hit is asked, not its parents. A hit on a component that is not a
    // TooltipClient gives an empty string.
    if (auto* client = dynamic_cast<juce::TooltipClient*>(under))
        return client->getTooltip();
    return {};
}

juce::File saveArtefact(const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::File::getSpecialLocation(juce::File::currentExecutableFile)
                            .getParentDirectory()
                            .getChildFile("ui-artefacts");
    folder.createDirectory();
    const auto file = folder.getChildFile(juce::File::createLegalFileName(name) + ".png");
    // FileOutputStream appends to an existing file, so the old one is removed first.
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(image, out);
    return file;
}

//==============================================================================
class TestWindow::HeadlessPeer final : public juce::ComponentPeer
{
public:
    // A peer with no native window. Bounds and focus are kept here, and painting and
    // window-manager calls do nothing.
    HeadlessPeer(juce::Component& c, int flags) : juce::ComponentPeer(c, flags) {}

    void* getNativeHandle() const override { return nullptr; }
    void setVisible(bool) override {}
    void setTitle(const juce::String&) override {}
    void setBounds(const juce::Rectangle<int>& newBounds, bool) override { bounds = newBounds; }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    juce::Point<float> localToGlobal(juce::Point<float> p) override
    {
        // Global coordinates are local ones offset by the peer's position, as if on a single
        // screen.
        return p + bounds.getPosition().toFloat();
    }
    juce::Point<float> globalToLocal(juce::Point<float> p) override
    {
        return p - bounds.getPosition().toFloat();
    }
    using juce::ComponentPeer::globalToLocal;
    using juce::ComponentPeer::localToGlobal;
    void setMinimised(bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen(bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon(const juce::Image&) override {}
    // The point is tested in the peer's own coordinates, hence the zero origin.
    bool contains(juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains(p); }
    juce::ComponentPeer::OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop(bool) override { return true; }
    void toFront(bool takeKeyboardFocus) override
    {
        ++timesToFront;
        if (takeKeyboardFocus)
            grabFocus();
    }
    void toBehind(juce::ComponentPeer*) override {}
    bool isFocused() const override { return focused; }
    void grabFocus() override
    {
        // Focus notices are sent only on a real change, so repeated calls do not repeat
        // handleFocusGain.
        if (!focused)
        {
            focused = true;
            handleFocusGain();
        }
    }
    void loseFocus()
    {
        if (focused)
        {
            focused = false;
            handleFocusLoss();
        }
    }
    void textInputRequired(juce::Point<int>, juce::TextInputTarget&) override {}
    void repaint(const juce::Rectangle<int>&) override {}
    void performAnyPendingRepaintsNow() override {}
    void setAlpha(float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return {"Software Renderer"}; }

    int timesToFront = 0;

private:
    juce::Rectangle<int> bounds;
    bool focused = false;
};

TestWindow::TestWindow(juce::Component& c, juce::Rectangle<int> screenBounds) : content(c)
{
    // The look and feel is set before the content is added, so the content sees it from the start.
    setLookAndFeel(&ourLookAndFeel);
    addAndMakeVisible(content);
    // A zero width or height from screenBounds means the content's current size is used for that
    // dimension.
    setBounds(screenBounds.getX(), screenBounds.getY(),
              screenBounds.getWidth() > 0 ? screenBounds.getWidth() : content.getWidth(),
              screenBounds.getHeight() > 0 ? screenBounds.getHeight() : content.getHeight());
    setOpaque(true);
    // addToDesktop calls createNewPeer, so the window gets a HeadlessPeer rather than a native
    // window.
    addToDesktop(0);
    setVisible(true);
}

TestWindow::~TestWindow()
{
    removeFromDesktop();
    // The content belongs to the caller. It is detached, not deleted, and the look-and-feel
    // pointer is cleared before ourLookAndFeel goes.
    removeChildComponent(&content);
    setLookAndFeel(nullptr);
}

juce::ComponentPeer* TestWindow::createNewPeer(int styleFlags, void*)
{
    return new HeadlessPeer(*this, styleFlags);
}

int TestWindow::timesBroughtToFront() const noexcept
{
    // Gives 0 when the window has no peer.
    auto* peer = dynamic_cast<HeadlessPeer*>(getPeer());
    return peer != nullptr ? peer->timesToFront : 0;
}

bool TestWindow::windowHasFocus() const noexcept
{
    auto* peer = getPeer();
    return peer != nullptr && peer->isFocused();
}

void TestWindow::loseWindowFocus()
{
    if (auto* peer = dynamic_cast<HeadlessPeer*>(getPeer()))
        peer->loseFocus();
}

void TestWindow::resized()
{
    content.setBounds(getLocalBounds());
}

//==============================================================================
// Stands in for the root's picture, which a window never uses (it paints its
// root itself): collects the areas asked to repaint.
struct WindowPaints::Recorder : juce::CachedComponentImage
{
    // asked refers to the WindowPaints' list, which outlives the recorder because the destructor
    // removes the recorder first.
    Recorder(juce::Component& r, juce::RectangleList<int>& a) : root(r), asked(a) {}
    void paint(juce::Graphics&) override {}
    bool invalidateAll() override
    {
        asked = root.getLocalBounds();
        return true;
    }
    bool invalidate(const juce::Rectangle<int>& area) override
    {
        // Requests are clipped to the root, so the picture is never asked to paint outside itself.
        asked.add(area.getIntersection(root.getLocalBounds()));
        return true;
    }
    void releaseResources() override {}

    juce::Component& root;
    juce::RectangleList<int>& asked;
};

WindowPaints::WindowPaints(juce::Component& c) : content(c)
{
    // The root is sized to the content's right and bottom edges, so the content fits at its own
    // position.
    root.setSize(c.getRight(), c.getBottom());
    root.setCachedComponentImage(new Recorder(root, asked));
    root.addAndMakeVisible(content);
    root.setVisible(true);
    // At least 1×1 pixels, because an image cannot be empty.
    shown = juce::Image(juce::Image::ARGB, std::max(1, root.getWidth()), std::max(1, root.getHeight()), true,
                        juce::SoftwareImageType());
    // The whole root starts as asked, so the first paintAsked paints everything.
    asked = root.getLocalBounds();
}

WindowPaints::~WindowPaints()
{
    root.removeChildComponent(&content);
    // Setting a null cached image deletes the recorder.
    root.setCachedComponentImage(nullptr);
}

juce::RectangleList<int> WindowPaints::paintAsked()
{
    // The requests are taken and the list left empty. Repaints made while painting are collected
    // for the next call.
    auto area = std::exchange(asked, {});
    if (area.isEmpty())
        return area;
    // As the window system's paint does: into a picture of the area's bounds,
    // each rectangle cleared first, then copied to the screen.
    const auto total = area.getBounds();
    // The scratch image only grows. A smaller area reuses the existing one.
    if (!scratch.isValid() || scratch.getWidth() < total.getWidth() || scratch.getHeight() < total.getHeight())
        scratch = juce::Image(juce::Image::ARGB, total.getWidth(), total.getHeight(), true,
                              juce::SoftwareImageType());
    auto inScratch = area;
    // For example, rectangles (10,10,20,5) and (40,10,10,5) have bounds (10,10,40,5). In the
    // scratch image they become (0,0,20,5) and (30,0,10,5).
    inScratch.offsetAll(-total.getPosition());
    for (const auto& r : inScratch)
        scratch.clear(r);
    {
        // The origin offset maps root coordinates into the scratch image, and the clip limits
        // painting to the asked rectangles.
        juce::LowLevelGraphicsSoftwareRenderer context(scratch, -total.getPosition(), inScratch);
        juce::Graphics g(context);
        root.paintEntireComponent(g, true);
    }
    const juce::Image::BitmapData from(scratch, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to(shown, juce::Image::BitmapData::writeOnly);
    // Only the asked rectangles are copied into shown, one row at a time. Pixels outside them keep
    // what earlier paints left.
    for (const auto& r : area)
        for (int y = r.getY(); y < r.getBottom(); ++y)
            std::memcpy(to.getPixelPointer(r.getX(), y),
                        from.getPixelPointer(r.getX() - total.getX(), y - total.getY()),
                        static_cast<std::size_t>(r.getWidth() * to.pixelStride));
    return area;
}

//==============================================================================
namespace
{
// The framework keeps the screens in a list it only hands out read-only.
juce::Array<juce::Displays::Display>& screens()
{
    // The display list is changed directly, so getDisplays reports the added screen.
    return const_cast<juce::Displays&>(juce::Desktop::getInstance().getDisplays()).displays;
}
} // namespace

ScopedScreen::ScopedScreen(juce::Rectangle<int> area)
{
    juce::Displays::Display screen{};
    screen.isMain = true;
    // The whole area is usable, at scale 1 and 96 dpi.
    screen.totalArea = screen.userArea = area;
    screen.scale = 1.0;
    screen.dpi = 96.0;
    screens().add(screen);
}

ScopedScreen::~ScopedScreen()
{
    // This removes the last screen in the list, so nested ScopedScreens must be destroyed in
    // reverse order of creation.
    screens().removeLast();
}

//==============================================================================
namespace mouse
{

namespace
{

// Event times: a clock of our own, so click counting does not depend on how
// fast the test runs.
juce::int64& clock()
{
    // This starts at the real time once. After that it only moves when tick is called.
    static juce::int64 now = juce::Time::currentTimeMillis();
    return now;
}

juce::int64 tick(juce::int64 step = 20)
{
    // Each event advances 20 ms by default, which is close enough for successive clicks to count
    // as a multi-click.
    return clock() += step;
}

juce::ModifierKeys heldKeys;

void send(juce::Component& component, juce::Point<float> position, juce::ModifierKeys buttons)
{
    auto* peer = component.getPeer();
    // A gtest fatal assertion: on failure it records the error and returns from send without
    // sending.
    ASSERT_NE(peer, nullptr) << "the component must be in a window";
    const auto inPeer = peer->getComponent().getLocalPoint(&component, position);
    // The global modifiers are set as well, so code that reads them during the event sees the same
    // buttons and keys.
    juce::ModifierKeys::currentModifiers = heldKeys.withFlags(buttons.getRawFlags());
    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, inPeer,
                           heldKeys.withFlags(buttons.getRawFlags()), juce::MouseInputSource::defaultPressure,
                           juce::MouseInputSource::defaultOrientation, tick());
}

// The mouse button of a gesture: the one named among its modifiers, else the left one.
juce::ModifierKeys heldButton{juce::ModifierKeys::leftButtonModifier};

void hold(juce::ModifierKeys modifiers)
{
    heldKeys = modifiers.withoutMouseButtons();
    const auto buttons = modifiers.getRawFlags() & juce::ModifierKeys::allMouseButtonModifiers;
    // For example, shift plus the right button gives held key shift and held button right. Shift
    // alone gives the left button.
    heldButton = juce::ModifierKeys(buttons != 0 ? buttons : juce::ModifierKeys::leftButtonModifier);
}

void pressAt(juce::Component& component, juce::Point<float> position)
{
    // A move comes before the press, so the component sees the pointer arrive before the button
    // goes down.
    send(component, position, {});
    send(component, position, heldButton);
}

} // namespace

void move(juce::Component& component, juce::Point<float> position)
{
    send(component, position, {});
}

void press(juce::Component& component, juce::Point<float> position, juce::ModifierKeys modifiers)
{
    // The 2000 ms gap keeps this press from counting as a further click of an earlier one.
    tick(2000);
    hold(modifiers);
    pressAt(component, position);
}

void drag(juce::Component& component, juce::Point<float> position)
{
    send(component, position, heldButton);
}

void release(juce::Component& component, juce::Point<float> position)
{
    // Sending with no buttons after a press is the button-up.
    send(component, position, {});
    hold({});
    juce::ModifierKeys::currentModifiers = {};
}

void wheel(juce::Component& component, juce::Point<float> position, float deltaY)
{
    // The wheel event follows a move, so the pointer is over the component when the wheel turns.
    tick(2000);
    send(component, position, {});
    auto* peer = component.getPeer();
    ASSERT_NE(peer, nullptr) << "the component must be in a window";
    juce::MouseWheelDetails details{};
    details.deltaY = deltaY;
    peer->handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse,
                           peer->getComponent().getLocalPoint(&component, position), tick(), details);
}

void click(juce::Component& component, juce::Point<float> position, juce::ModifierKeys modifiers,
           int clickCount)
{
    tick(2000);
    hold(modifiers);
    for (int i = 0; i < clickCount; ++i)
    {
        // A press may delete the component, for example by closing what it belongs to. The loop
        // then stops instead of sending to a dead component.
        juce::Component::SafePointer<juce::Component> safe(&component);
        pressAt(component, position);
        if (safe == nullptr)
            break;
        // Presses in this loop are 20 ms apart, so the component sees click counts 1, 2, … up to
        // clickCount.
        send(component, position, {});
    }
    hold({});
    juce::ModifierKeys::currentModifiers = {};
}

} // namespace mouse

} // namespace kelvane::test
