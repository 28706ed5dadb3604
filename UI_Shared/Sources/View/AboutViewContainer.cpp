/*
 * Builds the about page. It fills a QuarnUI::AboutView with fixed credit and maker lines, a close
 * action that sends the navigator back to no modal, and a factory for the heading. ProductHeading
 * sizes itself once in its constructor from the lettering width, the edition font and the version
 * line. It then paints the lettering and the edition name in its first row and lays the version
 * line out below them.
 */
#include "UI_Shared/Sources/View/AboutViewContainer.h"

#include "Platform/Precondition.h"
#include "QuarnUI/Sources/Components/TextLine.h"
#include "QuarnUI/Sources/Theme/QuarnLookAndFeel.h"
#include "QuarnUI/Sources/View/AboutView.h"
#include "UI_Shared/Sources/Constants/ModalPath.h"
#include "UI_Shared/Sources/View/HeaderLogo.h"
#include "UI_Shared/Sources/View/ProductNameShape.h"

namespace UI_Shared
{
namespace
{

// The lettering with the edition's name beside it, the version below.
class ProductHeading : public juce::Component
{
public:
    static constexpr float letteringWidth = 250.0f;
    static constexpr float spacing = 8.0f;

    ProductHeading(juce::String editionText, const juce::String& versionText)
        : edition(std::move(editionText)),
          version({versionText, QuarnUI::TextLine::bodySize, QuarnUI::QuarnLookAndFeel::Weight::regular,
                   juce::Colours::white})
    {
        setInterceptsMouseClicks(false, false);
        addAndMakeVisible(version);
        // The width is lettering plus spacing plus the edition text, with one extra pixel against
        // rounding down. The height is the taller of lettering and font, then spacing, then the
        // version line's ideal height.
        const auto firstRow = std::max(letteringHeight(), editionFont().getHeight());
        setSize(juce::roundToInt(letteringWidth + spacing + editionFont().getStringWidthFloat(edition)) + 1,
                juce::roundToInt(firstRow + spacing) + version.getIdealSize().y);
    }

    static float letteringHeight()
    {
        // The height follows from the fixed 250-point width and the shape's aspect ratio.
        return static_cast<float>(letteringWidth / ProductNameShape::aspectRatio);
    }
    static juce::Font editionFont() { return HeaderLogo::editionFont(); }

    float firstRowHeight() const { return std::max(letteringHeight(), editionFont().getHeight()); }

    void paint(juce::Graphics& g) override
    {
        const auto row = firstRowHeight();
        // The lettering is centred vertically within the first row, whichever of it and the
        // edition font is taller.
        const juce::Rectangle<float> lettering(0.0f, (row - letteringHeight()) / 2, letteringWidth,
                                               letteringHeight());
        g.setColour(juce::Colours::white);
        g.fillPath(ProductNameShape().path(lettering),
                   juce::AffineTransform::translation(lettering.getPosition()));
        g.setColour(QuarnUI::quarnTheme(*this).foreground);
        g.setFont(editionFont());
        // The text box starts after the lettering and the spacing. Its generous width leaves any
        // clipping to the component's own bounds, and no ellipsis is used.
        g.drawText(edition, juce::Rectangle<float>(letteringWidth + spacing, 0.0f, 1000.0f, row),
                   juce::Justification::centredLeft, false);
    }

    void resized() override
    {
        const auto top = juce::roundToInt(firstRowHeight() + spacing);
        // The version line fills the width below the first row and the gap.
        version.setBounds(0, top, getWidth(), version.getIdealSize().y);
    }

private:
    juce::String edition;
    QuarnUI::TextLine version;
};

} // namespace

// Built on the first call; every later call returns the same vector.
const std::vector<juce::String>& AboutViewContainer::softwareLicenses()
{
    static const std::vector<juce::String> lines{
        "VST is a registered trademark of Steinberg Media Technologies GmbH.",
        juce::String::fromUTF8("\xc2\xa9 Kelvane. All rights reserved."),
        "Free software under the GNU GPL v3, with no warranty. Built with JUCE and FFTW."};
    return lines;
}

const std::vector<juce::String>& AboutViewContainer::developerNames()
{
    static const std::vector<juce::String> names{
        "Kelvane audio engine team", "Kelvane signal processing research team",
        "Kelvane interface design team", "Kelvane plug-in platform team",
        "Kelvane quality and host testing team"};
    return names;
}

AboutViewContainer::AboutViewContainer(Props p) : props(std::move(p))
{
    // Checked at once, because the close action below calls through this pointer without checking
    // it.
    KELVANE_PRECONDITION(props.navigator != nullptr, "the about page needs the navigator");
    // Copies for the lambdas, so they capture nothing of `props` or `this`.
    auto* navigator = props.navigator;
    const auto edition = props.edition;
    const auto version = props.version;
    // The heading factory makes a fresh ProductHeading on every call, from the copied edition and
    // version strings.
    view = std::make_unique<QuarnUI::AboutView>(
        softwareLicenses(), developerNames(),
        [navigator] { navigator->navigate(pathText(ModalPath::none), false); },
        [edition, version] { return std::make_unique<ProductHeading>(edition, version); });
    addAndMakeVisible(*view);
}

AboutViewContainer::~AboutViewContainer() = default;

void AboutViewContainer::resized()
{
    // The about view always fills this container.
    view->setBounds(getLocalBounds());
}

} // namespace UI_Shared
