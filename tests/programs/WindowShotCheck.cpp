// Checks chosen pixels of a screenshot of the plug-in's window, for the real-window
// test. Usage:
//   WindowShotCheck main|about|settings <shot.png> <editor-x> <editor-y>
//   WindowShotCheck changed <before.png> <after.png> <x> <y> <width> <height> [<at-least>]
//   WindowShotCheck same <before.png> <after.png> <x> <y> <width> <height>
//   WindowShotCheck hue <shot.png> <x> <y> <width> <height> <hue> <tolerance> <at-least>
//   WindowShotCheck colour <shot.png> <x> <y> <width> <height> <rrggbb> <tolerance> <at-least>
//   WindowShotCheck brightness <shot.png> <x> <y> <width> <height> <at-least>
//   WindowShotCheck darker <bright.png> <dark.png> <x> <y> <width> <height> <ratio>
// Positions are in screen pixels; the editor's own positions are added to its
// top-left corner. Exits 1 with a message for each failed check.

#include "support/ShotCheck.h"
#include "support/UITest.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <functional>
#include <iostream>

namespace
{

using kelvane::test::shots::check;
using kelvane::test::shots::close;
using kelvane::test::shots::load;

juce::String describe(juce::Colour c)
{
    return c.toDisplayString(false);
}

struct Shot
{
    juce::Image image;
    int x0 = 0, y0 = 0;

    juce::Colour at(int x, int y) const { return image.getPixelAt(x0 + x, y0 + y); }

    int count(juce::Rectangle<int> area, const std::function<bool(juce::Colour)>& predicate) const
    {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (predicate(at(x, y)))
                    ++n;
        return n;
    }
};

// White under the window's faint light gradient (which darkens the top-left a little).
bool isWhite(juce::Colour c)
{
    return c.getRed() > 195 && c.getGreen() > 195 && c.getBlue() > 195;
}

// Violet to mint, the primary gradient, as the panels' value bars show it.
// (A05FFF through 88AFEE to 70FFDD: strongly coloured, with a high blue channel).
bool isPrimary(juce::Colour c)
{
    const auto high = std::max({c.getRed(), c.getGreen(), c.getBlue()});
    const auto low = std::min({c.getRed(), c.getGreen(), c.getBlue()});
    return c.getBlue() > 150 && high - low > 60;
}

void checkMain(const Shot& shot)
{
    // The window's background, below the cards (the light gradient barely shows there).
    const auto background = shot.at(350, 440);
    check(close(background, juce::Colour(0xff2a292f), 14),
          "background colour at (350, 440): " + describe(background));
    // The lettering: the stem of the first L, white.
    check(shot.count({63, 29, 2, 12}, isWhite) >= 12, "white lettering at the start of the header");
    // The first panel's value bar: the primary gradient inside the panel card.
    check(shot.count({35, 70, 200, 175}, isPrimary) >= 150, "the primary gradient of the panels' value bars");
    // The sound field: the circles' gradient around the centre of its card.
    check(shot.count({270, 70, 395, 350}, isPrimary) >= 500, "the circles of the sound field");
}

void checkAbout(const Shot& shot)
{
    // The backdrop dims the header lettering; the card shows the version and a blue "Close".
    check(shot.count({63, 29, 2, 12}, isWhite) == 0, "the backdrop covers the header");
    check(shot.count({480, 90, 120, 50},
                     [](juce::Colour c) { return c.getBlue() > 200 && c.getRed() < 80; }) >= 10,
          "the blue \"Close\" button");
    check(shot.count({100, 80, 400, 50}, isWhite) >= 80, "the product lettering on the card");
}

void checkSettings(const Shot& shot)
{
    check(shot.count({63, 29, 2, 12}, isWhite) == 0, "the backdrop covers the header");
    check(shot.count({300, 100, 100, 40}, isWhite) >= 30, "the \"Settings\" title");
}

juce::Rectangle<int> areaFrom(char** argv)
{
    return {std::atoi(argv[0]), std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3])};
}

} // namespace

int main(int argc, char** argv)
{
    const juce::String mode(argc > 1 ? argv[1] : "");
    if ((mode == "changed" && (argc == 8 || argc == 9)) || (mode == "same" && argc == 8))
    {
        const auto before = load(argv[2]), after = load(argv[3]);
        const auto area = areaFrom(argv + 4);
        const int wanted = argc == 9 ? std::atoi(argv[8]) : 20;
        int differing = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (!close(before.getPixelAt(x, y), after.getPixelAt(x, y), 8))
                    ++differing;
        if (mode == "same")
            check(differing == 0, "the area is as before (" + juce::String(differing) + " pixels differ)");
        else
            check(differing >= wanted, "the area changed (" + juce::String(differing) + " pixels differ, " +
                                           juce::String(wanted) + " wanted)");
    }
    else if (mode == "hue" && argc == 10)
    {
        const Shot shot{load(argv[2]), 0, 0};
        const auto hue = static_cast<float>(std::atof(argv[7]));
        const auto tolerance = static_cast<float>(std::atof(argv[8]));
        const int wanted = std::atoi(argv[9]);
        const auto n = shot.count(areaFrom(argv + 3).getIntersection(shot.image.getBounds()),
                                  [&](juce::Colour c) { return kelvane::test::hueNear(c, hue, tolerance); });
        check(n >= wanted, juce::String(n) + " pixels of hue " + juce::String(argv[7]) + ", " +
                               juce::String(wanted) + " wanted");
    }
    else if (mode == "colour" && argc == 10)
    {
        const Shot shot{load(argv[2]), 0, 0};
        const auto colour = juce::Colour::fromString("ff" + juce::String(argv[7]));
        const int tolerance = std::atoi(argv[8]), wanted = std::atoi(argv[9]);
        const auto n = shot.count(areaFrom(argv + 3).getIntersection(shot.image.getBounds()),
                                  [&](juce::Colour c) { return close(c, colour, tolerance); });
        check(n >= wanted, juce::String(n) + " pixels of colour " + juce::String(argv[7]) + ", " +
                               juce::String(wanted) + " wanted");
    }
    else if (mode == "brightness" && argc == 8)
    {
        const auto mean = kelvane::test::meanBrightness(load(argv[2]), areaFrom(argv + 3));
        check(mean >= static_cast<float>(std::atof(argv[7])), "mean brightness " + juce::String(mean));
    }
    else if (mode == "darker" && argc == 9)
    {
        const auto area = areaFrom(argv + 4);
        const auto bright = kelvane::test::meanBrightness(load(argv[2]), area),
                   dark = kelvane::test::meanBrightness(load(argv[3]), area);
        const auto ratio = static_cast<float>(std::atof(argv[8]));
        check(dark < bright * ratio, "darker: " + juce::String(dark) + " against " + juce::String(bright) +
                                         " times " + juce::String(argv[8]));
    }
    else if ((mode == "main" || mode == "about" || mode == "settings") && argc == 5)
    {
        const Shot shot{load(argv[2]), std::atoi(argv[3]), std::atoi(argv[4])};
        if (mode == "main")
            checkMain(shot);
        else if (mode == "about")
            checkAbout(shot);
        else
            checkSettings(shot);
    }
    else
    {
        std::cerr
            << "usage: WindowShotCheck main|about|settings <png> <x> <y> | changed <a> <b> <x> <y> <w> <h> "
               "[n] | same <a> <b> <x> <y> <w> <h>"
               " | hue <png> <x> <y> <w> <h> <hue> <tolerance> <n>"
               " | colour <png> <x> <y> <w> <h> <rrggbb> <tolerance> <n> | brightness <png> <x> <y> <w> <h> "
               "<min>"
               " | darker <a> <b> <x> <y> <w> <h> <ratio>\n";
        return 2;
    }
    const auto failures = kelvane::test::shots::failures();
    std::cout << (failures == 0 ? "all checks passed" : "some checks failed") << std::endl;
    return failures == 0 ? 0 : 1;
}
