#pragma once

// Helpers for interface tests: components at a size, painted into images and
// read pixel by pixel; a window without a display whose mouse events take the
// framework's real path (mouse source, click counting, capture); the switch
// for animations.

#include "QuarnUI/Sources/Animation/Animations.h"
#include "QuarnUI/Sources/Metal/MetalView.h"
#include "QuarnUI/Sources/Theme/QuarnLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace kelvane::test
{

// A component made with the given arguments and set to a size.
template <typename ComponentType, typename... Args>
std::unique_ptr<ComponentType> makeComponentAtSize(int width, int height, Args&&... args)
{
    auto component = std::make_unique<ComponentType>(std::forward<Args>(args)...);
    component->setSize(width, height);
    return component;
}

// The component and its children painted into a new image (transparent where
// nothing is drawn), at the given pixels per point.
juce::Image paintToImage(juce::Component& component, float scale = 1.0f);

juce::Colour pixelAt(const juce::Image& image, int x, int y);

// Each channel within the tolerance (0 ... 255).
bool coloursClose(juce::Colour a, juce::Colour b, int tolerance = 3);

int countPixels(const juce::Image& image, const std::function<bool(juce::Colour)>& predicate);

// A strongly coloured pixel of about the hue (0 to 1, around the circle).
bool hueNear(juce::Colour c, float hue, float tolerance);

// The mean brightness of the area's pixels (of every step-th row and column).
float meanBrightness(const juce::Image& image, juce::Rectangle<int> area, int step = 1);

// The drawing views in the component and its children, front to back in
// the order of painting.
std::vector<QuarnUI::MetalView*> drawingViewsIn(juce::Component& component);

// Saves a PNG under "ui-artefacts" next to the test executable, for a person
// to look at; returns the file.
juce::File saveArtefact(const juce::Image& image, const juce::String& name);

// The help text a tooltip window would show with the pointer at a position in
// the component: that of the component the pointer is over, found as the mouse
// source finds it, if it is a tooltip client. (juce::TooltipWindow::getTipFor
// also wants the process in front, which it never is without a display.)
juce::String tooltipAt(juce::Component& component, juce::Point<int> position);

// A top-level window for tests that needs no display: its peer is ours, so it
// lives on the desktop, takes focus and receives mouse events through the
// framework's own mouse handling. It hosts one content component filling it,
// under our look-and-feel. A pop-up menu drawn with that look-and-feel opens
// inside the window (a menu window of its own would need a display), given a
// ScopedScreen. Without a display the process is never in front, so the
// framework soon closes an open menu by itself: its entries cannot be picked here.
class TestWindow : public juce::Component
{
public:
    explicit TestWindow(juce::Component& content, juce::Rectangle<int> screenBounds = {100, 100, 0, 0});
    ~TestWindow() override;

    QuarnUI::QuarnLookAndFeel& lookAndFeel() noexcept { return ourLookAndFeel; }

    // How often the window was asked to come to the front, and whether it has
    // keyboard focus.
    int timesBroughtToFront() const noexcept;
    bool windowHasFocus() const noexcept;
    // As if the user activated another window.
    void loseWindowFocus();

    void resized() override;

protected:
    juce::ComponentPeer* createNewPeer(int styleFlags, void* nativeWindowToAttachTo) override;

private:
    class HeadlessPeer;
    class MenusInside : public QuarnUI::QuarnLookAndFeel
    {
    public:
        explicit MenusInside(juce::Component& w) : window(w) {}
        juce::Component* getParentComponentForMenuOptions(const juce::PopupMenu::Options& options) override
        {
            return options.getParentComponent() != nullptr ? options.getParentComponent() : &window;
        }

    private:
        juce::Component& window;
    };
    MenusInside ourLookAndFeel{*this};
    juce::Component& content;
};

// Mouse input through the peer of the component's window, at positions in
// the component's own coordinates. Keyboard modifiers (Ctrl, Shift, ...) are
// held for the whole gesture; the gesture uses the mouse button named among the
// modifiers (ModifierKeys::rightButtonModifier, ...), the left one when none is. Separate gestures lie far
// enough apart in time that they never count as one multiple click.
namespace mouse
{

void move(juce::Component& component, juce::Point<float> position);
void press(juce::Component& component, juce::Point<float> position, juce::ModifierKeys modifiers = {});
void drag(juce::Component& component, juce::Point<float> position);
void release(juce::Component& component, juce::Point<float> position);

// One turn of the wheel with the pointer at a position: positive deltaY turns
// it away from the user (upwards).
void wheel(juce::Component& component, juce::Point<float> position, float deltaY);

// clickCount press-release pairs in quick succession at one position: 2 is a
// double click, 3 a triple click.
void click(juce::Component& component, juce::Point<float> position, juce::ModifierKeys modifiers = {},
           int clickCount = 1);

} // namespace mouse

// One screen of the given size on the desktop while this object lives. Without
// a display the desktop has none, and the framework places a pop-up menu on a
// screen (inside a test window, where the window's look-and-feel opens it).
class ScopedScreen
{
public:
    explicit ScopedScreen(juce::Rectangle<int> area = {0, 0, 1280, 800});
    ~ScopedScreen();
    ScopedScreen(const ScopedScreen&) = delete;
    ScopedScreen& operator=(const ScopedScreen&) = delete;
};

// Animations off for the lifetime of this object.
class ScopedAnimationsOff
{
public:
    ScopedAnimationsOff() : previous(QuarnUI::Animations::areEnabled())
    {
        QuarnUI::Animations::setEnabled(false);
    }
    ~ScopedAnimationsOff() { QuarnUI::Animations::setEnabled(previous); }
    ScopedAnimationsOff(const ScopedAnimationsOff&) = delete;
    ScopedAnimationsOff& operator=(const ScopedAnimationsOff&) = delete;

private:
    bool previous;
};

// Paints a component as a window of the window system does: at first all of
// it, then only the areas that it and its children asked to repaint since the
// last paint, into a picture of their bounds (each area cleared first), whose
// areas are then copied into the picture the window shows, which keeps
// everything else as it was.
class WindowPaints
{
public:
    explicit WindowPaints(juce::Component& content);
    ~WindowPaints();
    WindowPaints(const WindowPaints&) = delete;
    WindowPaints& operator=(const WindowPaints&) = delete;

    // Paints what was asked since the last paint; returns that area.
    juce::RectangleList<int> paintAsked();
    // What the window shows.
    const juce::Image& picture() const noexcept { return shown; }

private:
    struct Recorder;
    juce::Component root;
    juce::Component& content;
    juce::RectangleList<int> asked;
    juce::Image shown, scratch;
};

// Counts the repaints asked of a component (whether or not it is on a screen)
// while it lives. A recorder stands in for the component's cached image
// meanwhile, so the component must not be painted during that time.
class RepaintCounter
{
public:
    explicit RepaintCounter(juce::Component& componentToWatch) : component(componentToWatch)
    {
        component.setCachedComponentImage(new Recorder(repaints)); // the component owns it
    }
    ~RepaintCounter() { component.setCachedComponentImage(nullptr); }

    RepaintCounter(const RepaintCounter&) = delete;
    RepaintCounter& operator=(const RepaintCounter&) = delete;

    int count() const noexcept { return *repaints; }

private:
    struct Recorder : juce::CachedComponentImage
    {
        explicit Recorder(std::shared_ptr<int> counter) : repaints(std::move(counter)) {}
        void paint(juce::Graphics&) override {}
        bool invalidateAll() override { return ++*repaints > 0; }
        bool invalidate(const juce::Rectangle<int>&) override { return ++*repaints > 0; }
        void releaseResources() override {}
        std::shared_ptr<int> repaints;
    };

    juce::Component& component;
    std::shared_ptr<int> repaints = std::make_shared<int>(0);
};

} // namespace kelvane::test
