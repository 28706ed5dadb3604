#pragma once

#include "QuarnUI/Sources/Components/ButtonPressHandler.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace QuarnUI
{

// A fixed hyperlink: its title in the link colour; activating it opens its
// address with the system's handler. The address is a constant of the build.
class StaticLink : public juce::Component
{
public:
    // Called on the message thread when no program took the address.
    using NotOpened = std::function<void()>;
    using Opener = std::function<void(const juce::URL&, NotOpened)>;

    // The address must be a well-formed URL: anything else stops the program.
    // Without an opener the process-wide one opens the address.
    StaticLink(const juce::String& title, const juce::String& address, Opener opener = {});
    ~StaticLink() override;

    const juce::String& getTitle() const noexcept { return title; }
    const juce::URL& getURL() const noexcept { return url; }

    // Whether a text reads as a URL: not empty, and only characters a URL may hold.
    static bool isWellFormedAddress(const juce::String& address);

    // The opener used by links without their own: the desktop's handler (kelvane::AddressOpener)
    // unless replaced.
    static Opener& defaultOpener();

    // Replaces the process-wide opener for as long as it lives (tests, hosts without a browser).
    class ScopedOpener
    {
    public:
        explicit ScopedOpener(Opener replacement);
        ~ScopedOpener();

    private:
        Opener previous;
    };

    static constexpr float fontSize = 13.0f;
    static juce::Colour linkColour() { return juce::Colour(0xff419cff); }

    // Opens the link's address; when nothing takes it, the link shows it in a note.
    void open();
    // Opens an address for a control of a window with the process-wide opener;
    // when nothing takes it, the control shows it in a note (AddressNote).
    static void openFrom(juce::Component& control, const juce::URL& address);
    void paint(juce::Graphics& g) override;

private:
    juce::String title;
    juce::URL url;
    Opener opener;
    ButtonPressHandler press;
};

} // namespace QuarnUI
