#include "support/UITest.h"
#include "support/WindowTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <map>

namespace
{

using kelvane::test::onPath;

juce::File executableFolder()
{
    return juce::File::getSpecialLocation(juce::File::currentExecutableFile).getParentDirectory();
}

// "at <name> x y w h" lines of the gallery's output, the last of each name.
std::map<juce::String, juce::Rectangle<int>> positions(const juce::String& log)
{
    std::map<juce::String, juce::Rectangle<int>> result;
    for (const auto& line : juce::StringArray::fromLines(log))
    {
        auto tokens = juce::StringArray::fromTokens(line, " ", "");
        if (tokens.size() == 6 && tokens[0] == "at")
            result[tokens[1]] = {tokens[2].getIntValue(), tokens[3].getIntValue(), tokens[4].getIntValue(),
                                 tokens[5].getIntValue()};
    }
    return result;
}

int count(const juce::Image& image, juce::Rectangle<int> area, const std::function<bool(juce::Colour)>& test)
{
    int n = 0;
    area = area.getIntersection(image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += test(image.getPixelAt(x, y)) ? 1 : 0;
    return n;
}

using kelvane::test::hueNear;

float meanBrightness(const juce::Image& image, juce::Rectangle<int> area)
{
    return kelvane::test::meanBrightness(image, area, 2);
}

// The gallery in a real X window on a private Xvfb display, driven with xdotool
// by tests/window/gallery_window_test.sh; the screenshots stay under the build
// folder (ui-artefacts/gallery).
TEST(MultibandGalleryRealWindow, SpectrumBandsMetersWarningAndFixAsTheUserSeesThem)
{
    if (!onPath("xvfb-run") || !onPath("xdotool") || !onPath("import"))
        GTEST_SKIP() << "needs xvfb-run, xdotool and ImageMagick's import (scripts/setup installs them)";
    const auto gallery = executableFolder().getChildFile("WindowGallery");
    const auto script = juce::File(KELVANE_TESTS_SOURCE_DIR).getChildFile("window/gallery_window_test.sh");
    ASSERT_TRUE(gallery.existsAsFile());
    ASSERT_TRUE(script.existsAsFile());
    const auto out = executableFolder().getChildFile("ui-artefacts/gallery");

    // xvfb-run -a can lose a race for a display number with another run starting
    // at the same moment: one more try then.
    // A run that reached its deadline is not tried again. The script keeps its own,
    // shorter deadline; this one holds if even that fails.
    kelvane::test::ProgramRun run;
    for (int attempt = 0; attempt < 2 && run.exitCode != 0 && !run.timedOut; ++attempt)
        run = kelvane::test::runWithDeadline(
            {"bash", script.getFullPathName(), gallery.getFullPathName(), out.getFullPathName()},
            std::chrono::seconds(130));
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const auto log = out.getChildFile("gallery.log").loadFileAsString();
    const auto at = positions(log);
    ASSERT_TRUE(at.count("plot") && at.count("multiband") && at.count("standard")) << log;
    const auto load = [&](const char* name)
    { return juce::ImageFileFormat::loadFrom(out.getChildFile(name)); };
    const auto main = load("main.png"), levels1 = load("levels-1.png"), levels2 = load("levels-2.png"),
               warning = load("warning.png"), fixed = load("fixed.png");
    ASSERT_TRUE(main.isValid() && levels1.isValid() && levels2.isValid() && warning.isValid() &&
                fixed.isValid());

    // Both windows are on the screen and not black.
    EXPECT_GT(meanBrightness(main, at.at("multiband")), 0.08f);
    EXPECT_GT(meanBrightness(main, at.at("standard")), 0.08f);

    // The three band regions in their colours: blue low, red mid, green high,
    // each in its part of the plot (default crossovers split it in three).
    const auto plot = at.at("plot");
    const auto third = plot.getWidth() / 3;
    const auto lowPart = plot.withWidth(third / 2);
    const auto highPart = plot.withTrimmedLeft(plot.getWidth() - third / 2);
    EXPECT_GT(count(main, lowPart, [](juce::Colour c) { return hueNear(c, 0.6f, 0.08f); }), 200);
    EXPECT_GT(count(main, highPart, [](juce::Colour c) { return hueNear(c, 0.37f, 0.08f); }), 200);
    EXPECT_GT(count(main, plot, [](juce::Colour c) { return hueNear(c, 0.0f, 0.05f); }), 200);

    // The live curve over the grid: many distinct colours in the plot, and it moves.
    EXPECT_GT(
        count(levels1, plot, [&](juce::Colour c) { return c != juce::Colour(levels2.getPixelAt(0, 0)); }), 0);
    int changedInPlot = 0;
    for (int y = plot.getY(); y < plot.getBottom(); y += 2)
        for (int x = plot.getX(); x < plot.getRight(); x += 2)
            changedInPlot += levels1.getPixelAt(x, y) != levels2.getPixelAt(x, y) ? 1 : 0;
    EXPECT_GT(changedInPlot, 50);

    // The two meters below "Levels" move between the two screenshots.
    const auto levels = at.at("levels");
    const auto soundfield = at.at("soundfield");
    const juce::Rectangle<int> meters(levels.getX() - 60, levels.getBottom(),
                                      soundfield.getRight() - levels.getX() + 120, 220);
    int changedInMeters = 0;
    for (int y = meters.getY(); y < meters.getBottom(); ++y)
        for (int x = meters.getX(); x < meters.getRight(); ++x)
            changedInMeters += levels1.getPixelAt(x, y) != levels2.getPixelAt(x, y) ? 1 : 0;
    EXPECT_GT(changedInMeters, 100);
    EXPECT_GT(count(levels2, meters, [](juce::Colour c) { return hueNear(c, 0.38f, 0.1f); }), 500);

    // A drag of the low-mid handle past the mid-high one stopped it there: in order, no warning before the
    // automation ("i") put them out of order.
    juce::String crossoverLine;
    for (const auto& line : juce::StringArray::fromLines(log))
        if (line.startsWith("crossovers "))
            crossoverLine = line;
    const auto values = juce::StringArray::fromTokens(crossoverLine, " ", "");
    ASSERT_EQ(values.size(), 3) << log;
    const auto lowMid = values[1].getFloatValue(), midHigh = values[2].getFloatValue();
    EXPECT_GT(lowMid, 400.0f) << log; // it moved from its default
    EXPECT_LE(lowMid, midHigh) << log;
    EXPECT_LT(log.indexOf("crossovers"), log.indexOf("warning shown")) << log;

    // The warning veils the analyser; after "Fix" it is bright again.
    const auto veiled = meanBrightness(warning, plot);
    const auto bright = meanBrightness(fixed, plot);
    EXPECT_LT(veiled, bright * 0.6f) << veiled << " / " << bright;
    EXPECT_TRUE(log.contains("warning shown")) << log;
    EXPECT_TRUE(log.contains("warning gone")) << log;
}

} // namespace
