/*
 * Lays out and paints the left end of a header from one static layout(), so that idealWidth, paint
 * and resized agree on where things go. A child logo component fills a square as high as the
 * header. The lettering path and the edition text are painted directly in paint. The whole
 * 20-point line is centred vertically in whatever height the component gets. Props can be replaced
 * at any time, and a click reaches whichever onClick the current props hold.
 */
#include "UI_Shared/Sources/View/HeaderLogo.h"

#include "QuarnUI/Sources/Theme/QuarnLookAndFeel.h"
#include "QuarnUI/Sources/Theme/QuarnTheme.h"
#include "UI_Shared/Sources/View/ProductNameShape.h"

namespace UI_Shared
{

HeaderLogo::HeaderLogo(Props p)
    : props(std::move(p)),
      logo(ProductLogo::Props{{QuarnUI::Gradient::primaryGradient(), QuarnUI::UnitPoint::leading(),
                               QuarnUI::UnitPoint::trailing()}})
{
    addAndMakeVisible(logo);
    // A click (not a Command-click, not the second click of a double click) calls onClick.
    bridge = QuarnUI::addMouseEventBridge(*this, {.onClick = [this](const QuarnUI::MouseEvent&)
                                                  {
                                                      // Props are read when the click happens, so a
                                                      // callback set later through setProps is the one
                                                      // called; an empty onClick makes the click do
                                                      // nothing.
                                                      if (props.onClick)
                                                          props.onClick();
                                                  }});
}

HeaderLogo::~HeaderLogo() = default;

void HeaderLogo::setProps(Props p)
{
    props = std::move(p);
    repaint();
}

juce::Font HeaderLogo::editionFont()
{
    return QuarnUI::QuarnLookAndFeel::font(editionPointSize, QuarnUI::QuarnLookAndFeel::Weight::light);
}

HeaderLogo::Layout HeaderLogo::layout(float editionTextWidth)
{
    Layout l;
    l.logo = {0.0f, 0.0f, headerHeight, headerHeight};
    // The lettering keeps its aspect ratio at the fixed 250-point width and is centred in the
    // 20-point height.
    const auto letteringHeight = static_cast<float>(letteringWidth / ProductNameShape::aspectRatio);
    l.lettering = {l.logo.getRight() + spacing, (headerHeight - letteringHeight) / 2, letteringWidth,
                   letteringHeight};
    l.edition = {l.lettering.getRight() + spacing, 0.0f, editionTextWidth, headerHeight};
    // The total is 20 + 8 + 250 + 8 + the edition width: for example 346 points for a 60-point
    // edition text.
    l.width = l.edition.getRight();
    return l;
}

float HeaderLogo::idealWidth() const
{
    // The measured text width is rounded up to whole points, so the edition's box is never
    // narrower than the text drawn into it.
    return layout(std::ceil(editionFont().getStringWidthFloat(props.edition))).width;
}

void HeaderLogo::paint(juce::Graphics& g)
{
    const auto l = layout(std::ceil(editionFont().getStringWidthFloat(props.edition)));
    // This offset centres the 20-point line in the component; a 30-point-high component gives 5.
    const auto top = (static_cast<float>(getHeight()) - headerHeight) / 2;
    g.setColour(juce::Colours::white);
    g.fillPath(ProductNameShape().path(l.lettering),
               juce::AffineTransform::translation(l.lettering.getX(), l.lettering.getY() + top));
    g.setColour(QuarnUI::quarnTheme(*this).foreground);
    g.setFont(editionFont());
    g.drawText(props.edition, l.edition.translated(0, top), juce::Justification::centredLeft, false);
}

void HeaderLogo::resized()
{
    const auto top = (static_cast<float>(getHeight()) - headerHeight) / 2;
    // The logo's rectangle does not depend on the edition's width, so a width of 0 is enough here.
    logo.setBounds(layout(0).logo.translated(0, top).toNearestInt());
}

} // namespace UI_Shared
