/*
 * Drives the crossover handles, the frequency filter and the analyser views that host them with
 * real mouse events against RangedParameter. RangedParameter logs every call a view makes and
 * announces each change through objectWillChange. The tests check those logs: begin/end brackets
 * around crossover drags, plain ranged writes for gain and filter drags, setDefault on a double
 * click, and text lookups only when typed text starts with a number. They also check that layout
 * and painted regions follow parameter changes once the message loop turns. Pixel checks paint the
 * views inside a Card to find handle tabs, the filter's overlay blend and the spectrum's fill.
 */
#include "QuarnUI/Sources/View/SpectrumAnalyzer/CrossoverHandles.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/DecibelsToRelativePositions.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/FreqFilter.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/FreqFilterGeometry.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/FreqsToRelativePosition.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/SpectrumAnalyzerViewWithFreqFilter.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/SpectrumAnalyzerViewWithHandles.h"

#include "support/MessageLoop.h"
#include "support/UITest.h"

#include <gtest/gtest.h>

namespace
{

using namespace QuarnUI;
using namespace QuarnUI::SpectrumAnalyzer;
namespace geometry = QuarnUI::SpectrumAnalyzer::CrossoverHandlesGeometry;
namespace mouse = kelvane::test::mouse;

// A continuous parameter over a range that records what views call on it and
// announces each of its changes, as the bridge's parameters do.
class RangedParameter : public QuarnBasics::ObservableObject, public QuarnBasics::AudioParameterFloat
{
public:
    // Values live in the parameter's own range low..high; defaultValue reports defaultRanged
    // normalised into 0..1.
    RangedParameter(float lowest, float highest, float initial, float fallback)
        : low(lowest), high(highest), ranged(initial), defaultRanged(fallback)
    {
    }

    // Declared mutable so that const calls such as getValueForText can be logged too.
    mutable juce::StringArray calls;
    float low, high, ranged, defaultRanged;

    // Returns every logged call except text lookups, which read but never change the parameter.
    // Tests use it to assert what a view actually wrote.
    juce::StringArray writes() const
    {
        juce::StringArray result;
        for (const auto& c : calls)
            if (!c.startsWith("getValueForText"))
                result.add(c);
        return result;
    }

    float rangedValue() const override { return ranged; }
    void setRangedValueNotifyingHost(float v) override
    {
        calls.add("setRanged " + juce::String(v, 2));
        // The requested value is logged before it is clamped, so a drag past the range stores the
        // range end while the log shows the raw request.
        ranged = juce::jlimit(low, high, v);
        objectWillChange.send();
    }
    QuarnBasics::Int parameterIndex() const override { return 0; }
    float defaultValue() const override { return normalise(defaultRanged); }
    juce::String currentValueAsText() const override { return juce::String(ranged, 1); }
    juce::String name() const override { return "p"; }
    juce::String label() const override { return ""; }
    void beginChangeGesture() override { calls.add("begin"); }
    void endChangeGesture() override { calls.add("end"); }
    void setValueNotifyingHost(float v) override
    {
        calls.add("set " + juce::String(v, 4));
        // Maps a normalised value linearly without clamping; for example, 0.5 in 20..20000 gives
        // 10010.
        ranged = low + v * (high - low);
        objectWillChange.send();
    }
    void setValueToDefault() override
    {
        calls.add("setDefault");
        ranged = defaultRanged;
        objectWillChange.send();
    }
    float normalizedValue() const override { return normalise(ranged); }
    QuarnBasics::Int numSteps() const override { return 0x7fffffff; }
    bool isDiscrete() const override { return false; }
    bool isBoolean() const override { return false; }
    juce::String getText(float v) const override { return juce::String(low + v * (high - low), 1); }
    float getValueForText(const juce::String& text) const override
    {
        calls.add("getValueForText " + text);
        // Parses with juce getFloatValue and normalises the result. For example, "-10" in -120..20
        // gives 110/140.
        return normalise(text.getFloatValue());
    }
    std::vector<juce::String> allValueStrings() const override { return {}; }

private:
    // Places a ranged value in 0..1; for example, 6 dB in -120..20 gives 126/140 = 0.9.
    float normalise(float v) const { return (v - low) / (high - low); }
};

// Holds five parameters and a 600 × 400 handles area shown in a window. The three gains (-6, 0 and
// +6 dB) give three distinct line heights.
struct HandlesFixture
{
    kelvane::test::ScopedAnimationsOff noAnimations;
    std::shared_ptr<RangedParameter> lowMid =
        std::make_shared<RangedParameter>(20.0f, 20000.0f, 1000.0f, 500.0f);
    std::shared_ptr<RangedParameter> midHigh =
        std::make_shared<RangedParameter>(20.0f, 20000.0f, 5000.0f, 4000.0f);
    std::shared_ptr<RangedParameter> lowGain = std::make_shared<RangedParameter>(-120.0f, 20.0f, -6.0f, 0.0f);
    std::shared_ptr<RangedParameter> midGain = std::make_shared<RangedParameter>(-120.0f, 20.0f, 0.0f, 0.0f);
    std::shared_ptr<RangedParameter> highGain = std::make_shared<RangedParameter>(-120.0f, 20.0f, 6.0f, 0.0f);
    // Members initialise in declaration order, so the parameters exist before the handles take
    // them and the handles exist before the window shows them.
    CrossoverHandles<RangedParameter> handles{{lowMid, midHigh, lowGain, midGain, highGain, 10.0}};
    kelvane::test::TestWindow window{handles, {100, 100, 600, 400}};

    HandlesFixture() { settle(); }

    void settle()
    {
        // Pumping lets queued layout work finish, and clearing the logs afterwards means each test
        // sees only calls caused by its own actions.
        kelvane::test::pumpPending();
        for (auto* p : {lowMid.get(), midHigh.get(), lowGain.get(), midGain.get(), highGain.get()})
            p->calls.clear();
    }

    // Where the crossover's handle stands, in the handles' coordinates.
    juce::Point<float> lowMidHandle() const
    {
        // position maps a frequency to 0..1 across the 600 width. y 50 falls inside the handle's
        // tab, which covers the top 100 of the 400 rows.
        return {static_cast<float>(geometry::position(lowMid->ranged) * 600.0), 50.0f};
    }
    juce::Point<float> midHighHandle() const
    {
        return {static_cast<float>(geometry::position(midHigh->ranged) * 600.0), 50.0f};
    }
};

TEST(CrossoverHandles, LayoutFollowsTheParameters)
{
    HandlesFixture f;
    // -6 dB gives (-6 + 120)/140 = 114/140; 0 dB and +6 dB give 120/140 and 126/140.
    EXPECT_NEAR(f.handles.lowBandGainY(), 114.0 / 140.0, 1.0e-6);
    EXPECT_NEAR(f.handles.midBandGainY(), 120.0 / 140.0, 1.0e-6);
    EXPECT_NEAR(f.handles.highBandGainY(), 126.0 / 140.0, 1.0e-6);
    const auto& low = f.handles.getBandRegion(CrossoverHandles<RangedParameter>::low);
    const auto& mid = f.handles.getBandRegion(CrossoverHandles<RangedParameter>::mid);
    // The band regions take the same widths the geometry tests compute for 1 kHz and 5 kHz at
    // width 600.
    EXPECT_NEAR(low.getWidth(), 363.5, 1.0);
    EXPECT_NEAR(mid.getX(), 363.5, 1.0);
    EXPECT_NEAR(mid.getWidth(), 127.1, 1.0);
    // Wide bands show their decibel field, with the gain to a tenth.
    EXPECT_TRUE(f.handles.getBandRegion(CrossoverHandles<RangedParameter>::high).getField().isVisible());
    EXPECT_EQ(f.handles.getBandRegion(CrossoverHandles<RangedParameter>::low)
                  .getField()
                  .getTextEditable()
                  .getProps()
                  .value,
              "-6.0");

    // A host change re-lays everything out at the next turn of the message loop.
    f.midHigh->ranged = 1500.0f;
    // Setting ranged directly announces nothing, so the test sends the announcement itself.
    f.midHigh->objectWillChange.send();
    kelvane::test::pumpPending();
    EXPECT_NEAR(f.handles.getBandRegion(CrossoverHandles<RangedParameter>::mid).getWidth(),
                600.0 * (geometry::position(1500.0f) - geometry::position(1000.0f)), 1.0);
    // At 1500 Hz the middle band is too narrow for its decibel field.
    EXPECT_FALSE(f.handles.getBandRegion(CrossoverHandles<RangedParameter>::mid).getField().isVisible());
}

// A band's light region reaches up to its gain line, and follows it when the
// gain moves (the region is kept as a picture, so it must be painted again).
TEST(CrossoverHandles, ABandsRegionFollowsItsGain)
{
    HandlesFixture f;
    // Low band: -6 dB reaches 114/140 of the 400 rows up, -60 dB only 60/140.
    const auto light = [&](int y)
    { return kelvane::test::pixelAt(kelvane::test::paintToImage(f.handles), 100, y).getAlpha() > 0; };
    // Over 400 rows, -6 dB reaches 400 × 114/140 ≈ 326 rows up, to about y 74, so rows 150 and 300
    // are both lit. -60 dB reaches only 400 × 60/140 ≈ 171 rows, to about y 229, which leaves row
    // 150 dark.
    EXPECT_TRUE(light(150));
    EXPECT_TRUE(light(300));

    f.lowGain->ranged = -60.0f;
    f.lowGain->objectWillChange.send();
    kelvane::test::pumpPending();
    EXPECT_FALSE(light(150));
    EXPECT_TRUE(light(300));
}

TEST(CrossoverHandles, ACrossoverDragIsOneGestureThatStopsAtTheOtherCrossover)
{
    HandlesFixture f;
    const auto start = f.lowMidHandle();
    mouse::press(f.handles, start);
    mouse::drag(f.handles, start + juce::Point<float>(50.0f, 0.0f));
    // The handle starts near x 363.5, so +200 passes mid-high at about 490.6 and the stored value
    // stops at 5000.
    mouse::drag(f.handles, start + juce::Point<float>(200.0f, 0.0f)); // past mid-high
    mouse::release(f.handles, start + juce::Point<float>(200.0f, 0.0f));
    const auto writes = f.lowMid->writes();
    // At least a begin, two drag writes and an end.
    ASSERT_GE(writes.size(), 4);
    EXPECT_EQ(writes[0], "begin");
    EXPECT_EQ(writes[writes.size() - 1], "end");
    // Searching from character 1 finds no second "begin", so the whole press, drag and release
    // made a single gesture.
    EXPECT_EQ(writes.joinIntoString(",").indexOf(1, "begin"), -1);
    EXPECT_FLOAT_EQ(f.lowMid->ranged, 5000.0f);
    // The dragged crossover stops at mid-high without writing to it.
    EXPECT_TRUE(f.midHigh->writes().isEmpty());
}

TEST(CrossoverHandles, ACtrlClickOnACrossoverClosesItsGesture)
{
    HandlesFixture f;
    mouse::click(f.handles, f.midHighHandle(), juce::ModifierKeys::ctrlModifier);
    const auto writes = f.midHigh->writes();
    // Even a click with no movement is wrapped in a begin/end pair.
    ASSERT_GE(writes.size(), 2);
    EXPECT_EQ(writes[0], "begin");
    EXPECT_EQ(writes[writes.size() - 1], "end");
}

TEST(CrossoverHandles, GainDragsWriteWithoutGesturesAndDoubleClickResets)
{
    HandlesFixture f;
    // Press on the mid band's line, drag up a quarter of the height: +35 dB (limited at +20).
    const float x =
        static_cast<float>((geometry::position(1000.0f) + geometry::position(5000.0f)) / 2.0 * 600.0);
    // x lies midway between the crossovers, inside the middle band. The line at 0 dB sits 400 × (1
    // - 120/140) ≈ 57 rows from the top.
    const float lineY = static_cast<float>(400.0 * (1.0 - f.handles.midBandGainY()));
    mouse::press(f.handles, {x, lineY});
    mouse::drag(f.handles, {x, lineY - 40.0f});
    mouse::release(f.handles, {x, lineY - 40.0f});
    // Dragging 40 of 400 rows up is 0.1 of the height, which over the 140 dB span adds 14 dB: 0
    // becomes 14.
    EXPECT_NEAR(f.midGain->ranged, 14.0f, 0.1f);
    // Gain drags produce only setRanged calls, with no begin/end pair around them.
    for (const auto& w : f.midGain->writes())
        EXPECT_TRUE(w.startsWith("setRanged")) << w;
    f.settle();

    // A press in the band column above the line moves the line to the pointer,
    // through the band region in front (which keeps no presses for itself).
    mouse::press(f.handles, {x, 200.0f});
    mouse::release(f.handles, {x, 200.0f});
    // y 200 is half of 400, so the gain becomes -120 + 140 × 0.5 = -50.
    EXPECT_NEAR(f.midGain->ranged, -120.0f + 140.0f * 0.5f, 0.5f);
    f.settle();

    // The last argument makes this a double click; it resets the gain to the default of 0.
    mouse::click(f.handles, {x, 300.0f}, {}, 2);
    EXPECT_TRUE(f.midGain->writes().contains("setDefault"));
    EXPECT_FLOAT_EQ(f.midGain->ranged, 0.0f);
}

// Text with no number at its start is a typo: the gain (6 dB) stays as it was,
// and the parameter is not even asked.
TEST(CrossoverHandles, TypedGainGoesThroughTheNormalisedValue)
{
    const struct
    {
        const char* typed;
        bool read;
        float gain;
    } cases[] = {{"-10", true, -10.0f},
                 {" -10 dB", true, -10.0f},
                 {"abc", false, 6.0f},
                 {"", false, 6.0f},
                 {"dB", false, 6.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // Each case builds a fresh fixture, so every one starts from +6 dB on the high gain.
        HandlesFixture f;
        auto& editable =
            f.handles.getBandRegion(CrossoverHandles<RangedParameter>::high).getField().getTextEditable();
        ASSERT_TRUE(editable.getProps().onCommitValue != nullptr);
        f.highGain->calls.clear();
        // The commit callback is called directly with the text, as if the user had typed it.
        editable.getProps().onCommitValue(c.typed);
        // getValueForText is asked only when the text starts with a number; the " -10 dB" case
        // shows that leading spaces and a trailing unit are allowed.
        EXPECT_EQ(f.highGain->calls.contains("getValueForText " + juce::String(c.typed)), c.read);
        EXPECT_EQ(f.highGain->writes().isEmpty(), !c.read);
        EXPECT_NEAR(f.highGain->ranged, c.gain, 1.0e-3f);
    }
}

TEST(CrossoverHandles, BothCrossoversAtTheRightEdgeRaiseTheLowMidHandle)
{
    HandlesFixture f;
    f.midHigh->ranged = 20000.0f;
    // Only lowMid announces the change, yet the re-layout reads both stored values.
    f.lowMid->ranged = 20000.0f;
    f.lowMid->objectWillChange.send();
    kelvane::test::pumpPending();
    const auto children = f.handles.getChildren();
    // The low-mid slider is the last child and so sits in front; at a shared position it receives
    // the press.
    EXPECT_EQ(children.getLast(), &f.handles.getLowMidSlider());

    // The low-mid handle is the one the pointer grabs, and it moves left.
    mouse::press(f.handles, {598.0f, 50.0f});
    mouse::drag(f.handles, {400.0f, 50.0f});
    mouse::release(f.handles, {400.0f, 50.0f});
    // The drag moves low-mid left, away from the edge, while mid-high stays at 20 kHz.
    EXPECT_LT(f.lowMid->ranged, 20000.0f);
    EXPECT_FLOAT_EQ(f.midHigh->ranged, 20000.0f);
}

TEST(FreqFilter, DraggingTheCornerWritesTheFrequencyWithoutGestures)
{
    kelvane::test::ScopedAnimationsOff noAnimations;
    auto freq = std::make_shared<RangedParameter>(20.0f, 20000.0f, 1000.0f, 1000.0f);
    FreqFilter<RangedParameter> filter(freq);
    kelvane::test::TestWindow window(filter, {100, 100, 600, 300});
    kelvane::test::pumpPending();
    // corner gives the filter handle's point for 1 kHz in a 600 × 300 area; the slider's centre
    // must sit there within one point.
    const auto corner = FreqFilterGeometry::corner(1000.0f, 600.0, 300.0).toFloat();
    EXPECT_NEAR(filter.getSlider().getBounds().getCentreY(), corner.y, 1.0);

    // A press and release without movement opens no gesture.
    mouse::press(filter, corner);
    mouse::release(filter, corner);
    for (const auto& w : freq->writes())
        EXPECT_TRUE(w.startsWith("setRanged")) << w;
    // A press and release without movement leaves the frequency where it was.
    EXPECT_NEAR(freq->ranged, 1000.0f, 1.0f);

    mouse::press(filter, corner);
    // A drag of 600 points to the right goes well past the edge, so setRanged clamps the value to
    // 20000.
    mouse::drag(filter, corner + juce::Point<float>(600.0f, 0.0f));
    mouse::release(filter, corner + juce::Point<float>(600.0f, 0.0f));
    EXPECT_FLOAT_EQ(freq->ranged, 20000.0f);
    EXPECT_FALSE(freq->calls.contains("begin"));
    kelvane::test::saveArtefact(kelvane::test::paintToImage(filter), "freq-filter");
}

} // namespace

namespace
{

// The card behind the analyser in the window.
class Card : public juce::Component
{
public:
    // An opaque card that insets its single child by 10 on every side, so in images of the card
    // the view appears offset by (10, 10).
    explicit Card(juce::Component& content)
    {
        setOpaque(true);
        addAndMakeVisible(content);
    }
    void paint(juce::Graphics& g) override { g.fillAll(QuarnUI::Color::background()); }
    // Child 0 is always present because the constructor adds the content.
    void resized() override { getChildComponent(0)->setBounds(getLocalBounds().reduced(10)); }
};

class SlopeSpectrum : public QuarnUI::SpectrumAnalyzer::SpectrumProvider
{
public:
    std::vector<std::vector<float>> readSpectrum() const override
    {
        // Returns decibels that start at -25 and fall 10 dB per doubling of 1 + f/100. For
        // example, at 100 Hz the value is -25 - 10 × log2(2) = -35.
        std::vector<float> db(static_cast<std::size_t>(bins));
        for (std::size_t i = 0; i < db.size(); ++i)
            db[i] = -25.0f - 10.0f * std::log2(1.0f + static_cast<float>(i) * 24000.0f /
                                                          static_cast<float>(bins - 1) / 100.0f);
        return {db};
    }
    QuarnBasics::Int binSize() const override { return bins; }
    QuarnBasics::Int numChannels() const override { return 1; }
    std::optional<double> sampleRate() const override { return 48000.0; }
    bool isActive() const override { return true; }
    QuarnBasics::Int bins = 2049;
};

TEST(SpectrumAnalyzerViewWithHandles, HandlesAreThereEvenWithoutBins)
{
    kelvane::test::ScopedAnimationsOff noAnimations;
    auto spectrum = std::make_shared<SlopeSpectrum>();
    // With zero bins there is no spectrum path, yet the handles must already be visible and sized
    // to the plot.
    spectrum->bins = 0;
    HandlesFixture params;
    SpectrumAnalyzerViewWithHandles<SlopeSpectrum, RangedParameter> view(
        spectrum, params.lowMid, params.midHigh, params.lowGain, params.midGain, params.highGain);
    view.setSize(700, 350);
    EXPECT_EQ(view.getPath(), nullptr);
    EXPECT_TRUE(view.getHandles().isVisible());
    EXPECT_EQ(view.getHandles().getBounds(), view.getPlot().getLocalBounds());

    spectrum->bins = 2049;
    // The view picks up the new bin count only when evaluate runs, and that is when it builds the
    // path.
    view.evaluate();
    ASSERT_NE(view.getPath(), nullptr);
    // The handles stay in front of the spectrum.
    EXPECT_EQ(view.getPlot().getChildren().getLast(), &view.getHandles());
    Card card(view);
    card.setSize(720, 370);
    view.getPath()->getDrawingView().drawFrame();
    const auto image = kelvane::test::paintToImage(card);
    kelvane::test::saveArtefact(image, "spectrum-with-handles");
    // The low-mid handle's tab: white at the top of the plot.
    const auto plot = view.getPlot().getBounds() + juce::Point<int>(10, 10);
    const int x = plot.getX() + juce::roundToInt(geometry::position(1000.0f) * plot.getWidth());
    // The sample one pixel left of the 1 kHz x, 5 rows into the plot, must be white within 8.
    EXPECT_TRUE(kelvane::test::coloursClose(kelvane::test::pixelAt(image, x - 1, plot.getY() + 5),
                                            juce::Colours::white, 8));
}

TEST(SpectrumAnalyzerViewWithFreqFilter, TheHandleComesWithTheSpectrum)
{
    kelvane::test::ScopedAnimationsOff noAnimations;
    auto spectrum = std::make_shared<SlopeSpectrum>();
    spectrum->bins = 0;
    auto freq = std::make_shared<RangedParameter>(20.0f, 20000.0f, 2000.0f, 1000.0f);
    SpectrumAnalyzerViewWithFreqFilter<SlopeSpectrum, RangedParameter> view(spectrum, freq);
    view.setSize(700, 350);
    // The filter, like the path, exists only once there are bins.
    EXPECT_EQ(view.getFilter(), nullptr);
    EXPECT_EQ(view.getPath(), nullptr);

    spectrum->bins = 2049;
    view.evaluate();
    ASSERT_NE(view.getFilter(), nullptr);
    Card card(view);
    card.setSize(720, 370);
    view.getPath()->getDrawingView().drawFrame();
    const auto image = kelvane::test::paintToImage(card);
    kelvane::test::saveArtefact(image, "spectrum-with-freq-filter");

    // The filter's orange gradient lies over whatever is below it at 0.7 opacity:
    // each pixel is the picture without the filter with the gradient's colour at
    // its height blended in at 0.7 of the colour's own alpha.
    view.getFilter()->setVisible(false);
    const auto without = kelvane::test::paintToImage(card);
    view.getFilter()->setVisible(true);
    const auto plot = view.getPlot().getBounds() + juce::Point<int>(10, 10);
    // The gradient is built for the plot's height.
    const auto gradient = FreqFilterGeometry::gradient(plot.getHeight());
    const auto xAt = [&](float frequency)
    { return plot.getX() + juce::roundToInt(FreqsToRelativePosition::convert(frequency) * plot.getWidth()); };
    const auto yAt = [&](float decibels)
    {
        return plot.getY() +
               juce::roundToInt(DecibelsToRelativePositions::shared().convert(decibels) * plot.getHeight());
    };
    for (const auto& [frequency, decibels] : {std::pair{30.0f, -50.0f}, std::pair{500.0f, -60.0f},
                                              std::pair{1500.0f, -100.0f}, std::pair{200.0f, -115.0f}})
    {
        const int x = xAt(frequency), y = yAt(decibels);
        // The gradient position is the pixel's fraction of the plot height measured from the top.
        const auto colour = gradient.getColourAtPosition(static_cast<double>(y - plot.getY()) / plot.getHeight());
        // The expected pixel is the reference pixel with the gradient colour composited over it at
        // 0.7 of that colour's alpha.
        const auto expected = without.getPixelAt(x, y).overlaidWith(
            colour.withMultipliedAlpha(0.7f));
        EXPECT_TRUE(kelvane::test::coloursClose(image.getPixelAt(x, y), expected, 4))
            << frequency << " Hz, " << decibels << " dB: " << image.getPixelAt(x, y).toString() << " against "
            << expected.toString();
    }
    // Above the flat part and past the slope's end the spectrum shows unveiled.
    for (const auto& [frequency, decibels] : {std::pair{1000.0f, -30.0f}, std::pair{10000.0f, -110.0f}})
        EXPECT_EQ(image.getPixelAt(xAt(frequency), yAt(decibels)), without.getPixelAt(xAt(frequency), yAt(decibels)))
            << frequency << " Hz";

    // The spectrum's own fill runs from white at the top of the plot to a faint
    // orange at the bottom: whitish under the curve where it is high (15 Hz), a
    // dim orange at the bottom where it is low (12 kHz).
    const int x = xAt(15.0f);
    // Scanning down from the top at 15 Hz, the first pixel as bright as 0.6 marks the curve's
    // upper edge.
    int curve = plot.getY();
    while (curve < plot.getBottom() && without.getPixelAt(x, curve).getBrightness() < 0.6f)
        ++curve;
    // The spectrum at 15 Hz is about -27 dB, so the edge must lie within 30 rows below the -20 dB
    // height.
    ASSERT_LT(curve, yAt(-20.0f) + 30);
    const auto nearCurve = without.getPixelAt(x, curve + 4);
    const auto atBottom = without.getPixelAt(xAt(12000.0f), plot.getBottom() - 3);
    EXPECT_LT(nearCurve.getSaturation(), 0.3f) << nearCurve.toString();
    EXPECT_GT(nearCurve.getBrightness(), 0.6f) << nearCurve.toString();
    // Near the bottom at 12 kHz, red must exceed blue by more than 20 and the pixel must be
    // clearly darker than near the curve.
    EXPECT_GT(atBottom.getRed(), atBottom.getBlue() + 20) << atBottom.toString();
    EXPECT_LT(atBottom.getBrightness(), nearCurve.getBrightness() - 0.2f) << atBottom.toString();
}

} // namespace

namespace
{

TEST(CrossoverHandle, TabOverTheTopQuarterAndALineDownTheWholeHeight)
{
    // Read against the expected rectangles, the props give a width of 10, a tab height of 100 and
    // a full height of 400.
    const QuarnUI::SpectrumAnalyzer::Handle::Props props{10.0, 100.0, 400.0};
    EXPECT_EQ(QuarnUI::SpectrumAnalyzer::Handle::tab(props),
              juce::Rectangle<float>(0.0f, 0.0f, 10.0f, 100.0f));
    // One point wide, ending at the handle's centre line.
    EXPECT_EQ(QuarnUI::SpectrumAnalyzer::Handle::line(props),
              juce::Rectangle<float>(4.0f, 0.0f, 1.0f, 400.0f));
    // The handle's bounds are the width by the full height, starting at the origin.
    QuarnUI::SpectrumAnalyzer::Handle handle(props);
    EXPECT_EQ(handle.getBounds(), juce::Rectangle<int>(0, 0, 10, 400));
    bool self = true, children = true;
    handle.getInterceptsMouseClicks(self, children);
    // The handle takes no clicks itself, so presses reach whatever lies beneath it; only the flag
    // for the handle itself is checked.
    EXPECT_FALSE(self);
}

} // namespace
