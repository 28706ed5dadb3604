/*
 * Checks PeakDBText, the label that shows a provider's largest peak in decibels. The tests cover
 * its text and colour for each reading under a comma-decimal numeric locale, and that a click
 * calls resetPeaks on the provider exactly once. They also check that after setProps the label
 * repaints on the new provider's change announcements and ignores the old provider's. ManualPeaks
 * is a provider whose reading the test sets directly; each set announces through objectWillChange.
 */
#include "QuarnUI/Sources/View/PeakDBText.h"

#include "QuarnUI/Sources/Theme/Color.h"
#include "support/MessageLoop.h"
#include "support/UITest.h"

#include <gtest/gtest.h>

#include <limits>

namespace kelvane::test
{
namespace
{

using QuarnUI::PeakDBText;

// A peak provider the test sets by hand.
class ManualPeaks : public QuarnUI::ObservablePeakDBProvider
{
public:
    float maxPeakDBAfterReset() const override { return value; }
    // Counts each call and drops the reading to minus infinity, which the label shows as "- inf
    // dB".
    void resetPeaks() override
    {
        ++resets;
        set(-std::numeric_limits<float>::infinity());
    }
    void set(float newValue)
    {
        // The announcement goes out before the value changes, so a subscriber that reads the value
        // during the send still sees the old reading.
        objectWillChange.send();
        value = newValue;
    }

    float value = -std::numeric_limits<float>::infinity();
    int resets = 0;
};

TEST(PeakDBTextTest, LabelsAndColoursFollowTheReadingWhateverTheLocale)
{
    struct Case
    {
        float value;
        const char* label;
        bool red;
    };
    // The cases pin down the thresholds. -70.04 already shows "- inf dB", while -70.0 and -69.96
    // both round to "-70.0". Negative readings keep their minus sign even when they round to 0.0,
    // and from exactly 0.0 upward the text gains a "+" and turns red.
    const Case cases[] = {
        {-std::numeric_limits<float>::infinity(), "- inf dB", false},
        {-70.04f, "- inf dB", false},
        {-70.0f, "-70.0 dB", false},
        {-69.96f, "-70.0 dB", false},
        {-12.34f, "-12.3 dB", false},
        {-0.04f, "-0.0 dB", false},
        {0.0f, "+0.0 dB", true},
        {3.0f, "+3.0 dB", true},
        {1234.56f, "+1234.6 dB", true},
    };
    // The locale name is copied into a string because a later setlocale call may overwrite the
    // buffer it points to. The copy restores the locale at the end.
    const auto* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // a comma locale where installed; harmless otherwise
    for (const auto& c : cases)
    {
        EXPECT_EQ(PeakDBText::label(c.value), juce::String(c.label)) << c.value;
        EXPECT_EQ(PeakDBText::color(c.value),
                  c.red ? PeakDBText::standardRed() : QuarnUI::Color::lightGray().toColour())
            << c.value;
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(PeakDBTextTest, ShowsTheProvidersPeakAndAClickResetsItOnce)
{
    auto peaks = std::make_shared<ManualPeaks>();
    // Props built from the provider alone give the default font size of 14.
    PeakDBText text({peaks});
    EXPECT_EQ(text.getProps().fontSize, 14.0f);
    EXPECT_EQ(text.font(), QuarnUI::QuarnLookAndFeel::font(14.0f));
    text.setSize(120, 24);
    TestWindow window(text);

    peaks->set(1.5f);
    EXPECT_EQ(text.currentLabel(), "+1.5 dB");
    auto image = paintToImage(text);
    saveArtefact(image, "PeakDBText-red");
    const auto red =
        countPixels(image, [](juce::Colour c) { return coloursClose(c, PeakDBText::standardRed(), 60); });
    EXPECT_GT(red, 10);

    // A click calls resetPeaks once. The label then reads "- inf dB" and the red pixels are gone.
    mouse::click(text, {60.0f, 12.0f});
    EXPECT_EQ(peaks->resets, 1);
    EXPECT_EQ(text.currentLabel(), "- inf dB");
    image = paintToImage(text);
    saveArtefact(image, "PeakDBText-reset");
    EXPECT_EQ(
        countPixels(image, [](juce::Colour c) { return coloursClose(c, PeakDBText::standardRed(), 60); }), 0);
    EXPECT_GT(countPixels(image,
                          [](juce::Colour c) {
                              return coloursClose(c, QuarnUI::Color::lightGray().toColour(), 60) &&
                                     c.getAlpha() > 128;
                          }),
              10);
}

TEST(PeakDBTextTest, AChangeAnnouncementRepaintsAndAnotherProviderIsFollowed)
{
    auto first = std::make_shared<ManualPeaks>();
    auto second = std::make_shared<ManualPeaks>();
    // The second field of the props sets the font size to 20.
    PeakDBText text({first, 20.0f});
    EXPECT_EQ(text.font(), QuarnUI::QuarnLookAndFeel::font(20.0f));
    // From here on only the second provider's announcements should cause repaints, and only its
    // resetPeaks should run on a click.
    text.setProps({second});
    text.setSize(100, 20);
    TestWindow window(text);
    {
        RepaintCounter repaints(text);
        // Pumping first flushes the repaints left over from showing the window, so the baseline
        // counts only what follows.
        pumpPending();
        const auto settled = repaints.count();
        second->set(-6.0f);
        EXPECT_GT(repaints.count(), settled) << "the followed provider's announcement repaints at once";
        const auto before = repaints.count();
        first->set(-3.0f);
        pumpPending();
        EXPECT_EQ(repaints.count(), before) << "the provider it no longer follows does not";
    }
    EXPECT_EQ(text.currentLabel(), "-6.0 dB");
    mouse::click(text, {50.0f, 10.0f});
    EXPECT_EQ(first->resets, 0);
    EXPECT_EQ(second->resets, 1);
}

} // namespace
} // namespace kelvane::test
