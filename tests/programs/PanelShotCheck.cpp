// Checks the Lite/Standard window's parameter panels in screenshots, for the
// real-window test of the panels. Usage:
//   PanelShotCheck names <shot.png> <editor-x> <editor-y>
//       every panel's title line shows its name whole
//   PanelShotCheck field open|closed <shot.png> <editor-x> <editor-y> <panel>
//       the typing field of panel 0...3 shows, or does not
//   PanelShotCheck same|changed <before.png> <after.png> <editor-x> <editor-y> <panel>
//       the panel looks as it did, or clearly not (its value moved)
//   PanelShotCheck settings <shot.png> <editor-x> <editor-y>
//       the settings page shows its title and an LFE row
//   PanelShotCheck card shown|hidden <shot.png> <editor-x> <editor-y>
//       a card's backdrop covers the header, or does not
//   PanelShotCheck committed <shot.png> <editor-x> <editor-y> <panel>
//       the typing field of the panel is closed and no card covers the header
// Exits 1 with a message for each failed check.

#include "QuarnUI/Sources/Components/ParameterPanels/ParameterPanelLayout.h"
#include "QuarnUI/Sources/Theme/QuarnLookAndFeel.h"
#include "support/ShotCheck.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <iostream>

namespace
{

using kelvane::test::shots::check;
using kelvane::test::shots::close;
using kelvane::test::shots::load;

// The four panels of the window, 200 x 58, 10 apart, in the left card.
juce::Rectangle<int> panelInEditor(int index)
{
    return {35, 114 + 68 * index, 200, 58};
}

const char* const names[] = {"Ambience Gain", "Ambience Low Pass", "Ambience Delay", "Output Gain"};

// Text on the dark card: the light grey of the names and values.
bool isInk(juce::Colour c)
{
    return c.getBrightness() > 0.45f;
}

void checkNames(const juce::Image& shot, juce::Point<int> editor)
{
    const auto font = QuarnUI::QuarnLookAndFeel::bodyFont();
    for (int i = 0; i < 4; ++i)
    {
        const auto panel = panelInEditor(i) + editor;
        // The title line: the top 20 rows of the panel.
        const auto top = panel.getY() + 1, bottom = panel.getY() + 21;
        std::vector<int> inkRows(static_cast<size_t>(panel.getWidth()), 0);
        std::vector<int> highest(static_cast<size_t>(panel.getWidth()), bottom);
        for (int x = 0; x < panel.getWidth(); ++x)
            for (int y = top; y < bottom; ++y)
                if (isInk(shot.getPixelAt(panel.getX() + x, y)))
                {
                    ++inkRows[static_cast<size_t>(x)];
                    highest[static_cast<size_t>(x)] = std::min(highest[static_cast<size_t>(x)], y);
                }
        // The name: the first run of ink, ending at a gap of 7 columns or more
        // (the gap before the value is wider; a word space is narrower).
        int first = -1, last = -1, gap = 0;
        for (int x = 0; x < panel.getWidth(); ++x)
        {
            if (inkRows[static_cast<size_t>(x)] > 0)
            {
                if (first < 0)
                    first = x;
                last = x;
                gap = 0;
            }
            else if (first >= 0 && ++gap >= 7)
                break;
        }
        const juce::String name(names[i]);
        if (first < 0)
        {
            check(false, name + ": no text in the title line");
            continue;
        }
        const auto inkWidth = last - first + 1;
        const auto expected = font.getStringWidthFloat(name);
        check(inkWidth >= expected - 4.0f && inkWidth <= expected + 1.0f,
              name + ": the name's ink is " + juce::String(inkWidth) + " wide, whole it is about " +
                  juce::String(expected, 1));
        // A shortened name ends in dots on the baseline; a whole one in a letter.
        int tallest = bottom;
        for (int x = std::max(first, last - 5); x <= last; ++x)
            tallest = std::min(tallest, highest[static_cast<size_t>(x)]);
        int baseline = top;
        for (int x = first; x <= last; ++x)
            for (int y = top; y < bottom; ++y)
                if (isInk(shot.getPixelAt(panel.getX() + x, y)))
                    baseline = std::max(baseline, y);
        check(baseline - tallest >= 4, name + ": the name ends in a letter, not in dots");
    }
}

// The typing field: a light grey block, where the panel's text is only thin
// strokes of about the same grey (the window's light gradient dims both).
int fieldPixels(const juce::Image& shot, juce::Point<int> editor, int index)
{
    const auto panel = panelInEditor(index) + editor;
    int n = 0;
    for (int y = panel.getY(); y < panel.getY() + 24; ++y)
        for (int x = panel.getX(); x < panel.getRight(); ++x)
        {
            const auto c = shot.getPixelAt(x, y);
            const auto high = std::max({c.getRed(), c.getGreen(), c.getBlue()});
            const auto low = std::min({c.getRed(), c.getGreen(), c.getBlue()});
            if (low > 170 && high - low < 10)
                ++n;
        }
    return n;
}

// The white stem of the header lettering's first L: a card's backdrop dims it.
int coveredLettering(const juce::Image& shot, juce::Point<int> editor)
{
    int n = 0;
    for (int y = 29; y < 41; ++y)
        for (int x = 63; x < 65; ++x)
            if (close(shot.getPixelAt(editor.x + x, editor.y + y), juce::Colours::white, 60))
                ++n;
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    QuarnUI::QuarnLookAndFeel look;
    const juce::String mode(argc > 1 ? argv[1] : "");
    if (mode == "names" && argc == 5)
    {
        checkNames(load(argv[2]), {std::atoi(argv[3]), std::atoi(argv[4])});
    }
    else if (mode == "field" && argc == 7)
    {
        const bool open = juce::String(argv[2]) == "open";
        const auto n =
            fieldPixels(load(argv[3]), {std::atoi(argv[4]), std::atoi(argv[5])}, std::atoi(argv[6]));
        if (open)
            check(n >= 700, "the typing field shows (" + juce::String(n) + " field pixels)");
        else
            check(n < 250, "the typing field is closed (" + juce::String(n) + " field pixels)");
    }
    else if (mode == "card" && argc == 6)
    {
        const auto lettering = coveredLettering(load(argv[3]), {std::atoi(argv[4]), std::atoi(argv[5])});
        if (juce::String(argv[2]) == "shown")
            check(lettering == 0,
                  "a card covers the header (" + juce::String(lettering) + " lettering pixels)");
        else
            check(lettering >= 12,
                  "no card covers the header (" + juce::String(lettering) + " lettering pixels)");
    }
    else if (mode == "committed" && argc == 6)
    {
        // Return went to the open typing field: it closed, and no card opened instead.
        const auto shot = load(argv[2]);
        const juce::Point<int> editor(std::atoi(argv[3]), std::atoi(argv[4]));
        const auto n = fieldPixels(shot, editor, std::atoi(argv[5]));
        check(n < 250, "the typing field is closed (" + juce::String(n) + " field pixels)");
        const auto lettering = coveredLettering(shot, editor);
        check(lettering >= 12,
              "no card covers the header (" + juce::String(lettering) + " lettering pixels)");
    }
    else if (mode == "settings" && argc == 5)
    {
        const auto shot = load(argv[2]);
        const juce::Point<int> editor(std::atoi(argv[3]), std::atoi(argv[4]));
        const auto count = [&](juce::Rectangle<int> area, juce::Colour near)
        {
            int n = 0;
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    if (close(shot.getPixelAt(editor.x + x, editor.y + y), near, 23))
                        ++n;
            return n;
        };
        check(count({300, 100, 100, 40}, juce::Colours::white) >= 30, "the \"Settings\" title");
        // The toggles' white labels and boxes across the card's middle.
        check(count({100, 200, 500, 100}, juce::Colours::white) >= 200, "the LFE toggles");
    }
    else if ((mode == "same" || mode == "changed") && argc == 7)
    {
        const auto before = load(argv[2]), after = load(argv[3]);
        const auto panel =
            panelInEditor(std::atoi(argv[6])) + juce::Point<int>(std::atoi(argv[4]), std::atoi(argv[5]));
        int differing = 0;
        for (int y = panel.getY(); y < panel.getBottom(); ++y)
            for (int x = panel.getX(); x < panel.getRight(); ++x)
                if (!close(before.getPixelAt(x, y), after.getPixelAt(x, y), 8))
                    ++differing;
        if (mode == "same")
            check(differing == 0, "the panel is unchanged (" + juce::String(differing) + " pixels differ)");
        else
            check(differing >= 30, "the panel changed (" + juce::String(differing) + " pixels differ)");
    }
    else
    {
        std::cerr << "usage: PanelShotCheck names <png> <x> <y> | field open|closed <png> <x> <y> <panel> | "
                     "same|changed <a> <b> <x> <y> <panel> | settings <png> <x> <y> | card shown|hidden "
                     "<png> <x> <y> | "
                     "committed <png> <x> <y> <panel>\n";
        return 2;
    }
    const auto failures = kelvane::test::shots::failures();
    std::cout << (failures == 0 ? "all checks passed" : "some checks failed") << std::endl;
    return failures == 0 ? 0 : 1;
}
