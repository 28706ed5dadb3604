/*
 * Builds a fixed link: the constructor checks the address, sizes the component to its title and
 * sets a pointing-hand cursor, and a press handler calls open. Opening goes through
 * openShowingFailure. It hands the address to the link's own opener, or else the process-wide one,
 * along with a callback that shows the address in a note beside the control when no program took
 * it. The process-wide opener is a function-local static that ScopedOpener swaps out and restores,
 * so nested ScopedOpeners must end in the reverse order of their creation.
 */
#include "QuarnUI/Sources/Components/StaticLink.h"

#include "Platform/AddressOpener.h"
#include "Platform/Precondition.h"
#include "QuarnUI/Sources/Components/AddressNote.h"
#include "QuarnUI/Sources/Modifiers/Cursor.h"
#include "QuarnUI/Sources/Theme/QuarnLookAndFeel.h"

#include <cmath>

namespace QuarnUI
{

StaticLink::StaticLink(const juce::String& linkTitle, const juce::String& address, Opener linkOpener)
    : title(linkTitle), opener(std::move(linkOpener)), press(*this, [this] { open(); })
{
    // Checked before a juce::URL is built from the text.
    KELVANE_PRECONDITION(isWellFormedAddress(address), "a link's address must be a well-formed URL");
    url = juce::URL(address);

    const auto font = QuarnLookAndFeel::font(fontSize);
    // Width and height are rounded up so the whole title fits; e.g. a title 71.3 wide gives a
    // width of 72.
    setSize((int)std::ceil(font.getStringWidthFloat(title)), (int)std::ceil(font.getHeight()));
    QuarnUI::cursor(*this, juce::MouseCursor::PointingHandCursor);
}

StaticLink::~StaticLink() = default;

bool StaticLink::isWellFormedAddress(const juce::String& address)
{
    if (address.isEmpty())
        return false;
    // Unreserved and reserved characters of a URL, and the escape sign.
    static const juce::String allowed("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
                                      "-._~:/?#[]@!$&'()*+,;=%");
    if (!address.containsOnly(allowed))
        return false;
    // Every escape is a percent sign and two hexadecimal digits.
    for (int i = address.indexOfChar('%'); i >= 0; i = address.indexOfChar(i + 1, '%'))
        if (i + 2 >= address.length() || juce::CharacterFunctions::getHexDigitValue(address[i + 1]) < 0 ||
            juce::CharacterFunctions::getHexDigitValue(address[i + 2]) < 0)
            return false;
    return true;
}

// One instance per process, made on the first call; it is returned by reference so ScopedOpener
// can assign to it.
StaticLink::Opener& StaticLink::defaultOpener()
{
    // Not the framework's launch: on Linux it leaves every opener it starts as a
    // process of the host that nobody waits for.
    static Opener opener = [](const juce::URL& address, NotOpened whenNotOpened)
    {
        kelvane::AddressOpener::open(address, kelvane::AddressOpener::defaultPrograms(),
                                     std::move(whenNotOpened));
    };
    return opener;
}

// std::exchange installs the replacement and keeps the former opener to put back in the
// destructor.
StaticLink::ScopedOpener::ScopedOpener(Opener replacement)
    : previous(std::exchange(defaultOpener(), std::move(replacement)))
{
}

StaticLink::ScopedOpener::~ScopedOpener()
{
    defaultOpener() = std::move(previous);
}

namespace
{
void openShowingFailure(juce::Component& control, const juce::URL& address, const StaticLink::Opener& opener)
{
    // An empty opener, e.g. a ScopedOpener given none, makes opening do nothing and show no note.
    if (!opener)
        return;
    // The callback holds a SafePointer and its own copy of the address text, so it stays valid if
    // the control is deleted before it runs.
    opener(address,
           [origin = juce::Component::SafePointer<juce::Component>(&control), text = address.toString(true)]
           {
               // Unless the window closed meanwhile.
               if (origin != nullptr && origin->isShowing())
                   AddressNote::showAt(*origin, text);
           });
}
} // namespace

void StaticLink::openFrom(juce::Component& control, const juce::URL& address)
{
    openShowingFailure(control, address, defaultOpener());
}

void StaticLink::open()
{
    // The process-wide opener is looked up at each open, so a ScopedOpener made after this link
    // was built still applies to it.
    openShowingFailure(*this, url, opener ? opener : defaultOpener());
}

void StaticLink::paint(juce::Graphics& g)
{
    g.setColour(linkColour());
    g.setFont(QuarnLookAndFeel::font(fontSize));
    g.drawText(title, getLocalBounds(), juce::Justification::centredLeft, false);
}

} // namespace QuarnUI
