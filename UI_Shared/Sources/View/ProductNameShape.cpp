/*
 * Builds the product name's lettering as one juce::Path from straight edges and cubic curves. Each
 * letter is traced in cap-height units at a running offset by a Pen. The Pen divides x by the
 * aspect ratio and scales the result to the rectangle's size. The gaps between letters are
 * stretched so that the last letter ends exactly at the right edge. The holes in B and R are
 * sub-paths wound against their outlines, so path() switches the fill to the non-zero rule.
 */
#include "UI_Shared/Sources/View/ProductNameShape.h"

#include <vector>

namespace UI_Shared
{
namespace
{

// The letters are drawn in units of the cap height (1), left to right, then
// every x is divided by the aspect ratio, so the outline is fractions only.
constexpr double stroke = 0.17;
constexpr double kappa = 0.5523;

struct Letter
{
    char glyph;
    double width;
};

// L U M B R E L L, evenly tracked across the whole width.
const std::vector<Letter>& letters()
{
    static const std::vector<Letter> word{{'L', 1.0},  {'U', 1.25}, {'M', 1.55}, {'B', 1.2},
                                          {'R', 1.25}, {'E', 1.05}, {'L', 1.0},  {'L', 1.0}};
    return word;
}

// The equal gap between neighbouring letters is the width left after all advances, shared by the
// seven gaps between eight letters. The widths sum to 9.3, so the gap is about (17.215 - 9.3) / 7
// ≈ 1.13. The last letter then ends at x = aspectRatio, which Pen maps to the rectangle's right
// edge.
double tracking()
{
    double inked = 0.0;
    for (const auto& letter : letters())
        inked += letter.width;
    return (ProductNameShape::aspectRatio - inked) / static_cast<double>(letters().size() - 1);
}

// Writes one letter's outlines at horizontal offset x0, in cap-height units.
class Pen
{
public:
    Pen(juce::Path& target, double offset, float scaleX, float scaleY)
        : path(target), x0(offset), sx(scaleX), sy(scaleY)
    {
    }

    void move(double x, double y) { path.startNewSubPath(px(x), py(y)); }
    void line(double x, double y) { path.lineTo(px(x), py(y)); }
    void curve(double x1, double y1, double x2, double y2, double x, double y)
    {
        path.cubicTo(px(x1), py(y1), px(x2), py(y2), px(x), py(y));
    }
    void close() { path.closeSubPath(); }

    // The first point starts a new sub-path, each later point adds a straight edge, and close()
    // joins the last point back to the first.
    void polygon(std::initializer_list<juce::Point<double>> points)
    {
        bool first = true;
        for (auto p : points)
        {
            if (first)
                move(p.x, p.y);
            else
                line(p.x, p.y);
            first = false;
        }
        close();
    }

private:
    // The letter's offset plus x, divided by the aspect ratio, is a fraction of the width. y is
    // already a fraction of the height because the cap height is 1.
    float px(double x) const { return static_cast<float>((x0 + x) / ProductNameShape::aspectRatio) * sx; }
    float py(double y) const { return static_cast<float>(y) * sy; }

    juce::Path& path;
    double x0;
    float sx, sy;
};

// A bowl closing a stem from y0 to y1, reaching `reach` past x = joint, with its
// counter (the hole) drawn the other way round so the non-zero rule leaves it empty.
void bowlCounter(Pen& pen, double joint, double reach, double y0, double y1)
{
    // A cubic whose two control points both sit `reach` out bulges only 3/4 of that at its middle.
    // Taking stroke / 0.75 off the reach therefore leaves the bowl one stroke thick at its widest
    // point.
    const auto innerReach = reach - stroke / 0.75;
    pen.move(stroke, y0 + stroke);
    pen.line(stroke, y1 - stroke);
    pen.line(joint, y1 - stroke);
    pen.curve(joint + innerReach, y1 - stroke, joint + innerReach, y0 + stroke, joint, y0 + stroke);
    pen.close();
}

void drawLetter(Pen& pen, char glyph, double w)
{
    const double t = stroke;
    switch (glyph)
    {
    case 'L':
        pen.polygon({{0, 0}, {t, 0}, {t, 1 - t}, {w, 1 - t}, {w, 1}, {0, 1}});
        break;
    case 'E':
        pen.polygon({{0, 0},
                     {w, 0},
                     {w, t},
                     {t, t},
                     {t, 0.5 - t / 2},
                     {w * 0.85, 0.5 - t / 2},
                     {w * 0.85, 0.5 + t / 2},
                     {t, 0.5 + t / 2},
                     {t, 1 - t},
                     {w, 1 - t},
                     {w, 1},
                     {0, 1}});
        break;
    case 'M':
        pen.polygon({{0, 0},
                     {t + 0.05, 0},
                     {w / 2, 0.55},
                     {w - t - 0.05, 0},
                     {w, 0},
                     {w, 1},
                     {w - t, 1},
                     {w - t, 0.32},
                     {w / 2, 0.82},
                     {t, 0.32},
                     {t, 1},
                     {0, 1}});
        break;
    case 'U':
    {
        const double bend = 0.55;
        // Traced as one sub-path with no counter: down the inner edge of the left stem, round the
        // inner bottom, up the right stem, then back along the outer edge.
        pen.move(0, 0);
        pen.line(t, 0);
        pen.line(t, bend);
        pen.curve(t, bend + kappa * (1 - t - bend), w / 2 - kappa * (w / 2 - t), 1 - t, w / 2, 1 - t);
        pen.curve(w / 2 + kappa * (w / 2 - t), 1 - t, w - t, bend + kappa * (1 - t - bend), w - t, bend);
        pen.line(w - t, 0);
        pen.line(w, 0);
        pen.line(w, bend);
        pen.curve(w, bend + kappa * (1 - bend), w / 2 + kappa * w / 2, 1, w / 2, 1);
        pen.curve(w / 2 - kappa * w / 2, 1, 0, bend + kappa * (1 - bend), 0, bend);
        pen.close();
        break;
    }
    case 'B':
    {
        // The upper bowl reaches 0.08 less than the lower one, and both bowls meet at the waist.
        const double waist = 0.47, upperJoint = w * 0.55, lowerJoint = w * 0.6;
        const double upperReach = w - 0.08 - upperJoint, lowerReach = w - lowerJoint;
        pen.move(0, 0);
        pen.line(upperJoint, 0);
        pen.curve(upperJoint + upperReach, 0, upperJoint + upperReach, waist, upperJoint, waist);
        pen.line(lowerJoint, waist);
        pen.curve(lowerJoint + lowerReach, waist, lowerJoint + lowerReach, 1, lowerJoint, 1);
        pen.line(0, 1);
        pen.close();
        // The counters span 0 to waist + t/2 and waist - t/2 to 1. After their one-stroke insets,
        // the bar between them is one stroke thick and centred on the waist.
        bowlCounter(pen, upperJoint, upperReach, 0, waist + t / 2);
        bowlCounter(pen, lowerJoint, lowerReach, waist - t / 2, 1);
        break;
    }
    case 'R':
    {
        const double waist = 0.56, joint = w * 0.55, reach = w - joint;
        pen.move(0, 0);
        pen.line(joint, 0);
        pen.curve(joint + reach, 0, joint + reach, waist, joint, waist);
        // The leg runs from the bowl's end at the waist to the bottom-right corner and is 1.3
        // strokes wide along the baseline.
        pen.line(w, 1);
        pen.line(w - 1.3 * t, 1);
        pen.line(joint - 0.3, waist);
        pen.line(t, waist);
        pen.line(t, 1);
        pen.line(0, 1);
        pen.close();
        bowlCounter(pen, joint, reach, 0, waist);
        break;
    }
    // Any other glyph draws nothing; every glyph in letters() has a case above.
    default:
        break;
    }
}

} // namespace

juce::Path ProductNameShape::path(juce::Rectangle<float> rect) const
{
    juce::Path outline;
    // The counters empty their bowls only under the non-zero rule, because each bowlCounter is
    // wound opposite to its outline.
    outline.setUsingNonZeroWinding(true);
    double x = 0.0;
    const auto gap = tracking();
    for (const auto& letter : letters())
    {
        // A fresh Pen for each letter carries that letter's offset, and every Pen writes into the
        // same outline.
        Pen pen(outline, x, rect.getWidth(), rect.getHeight());
        drawLetter(pen, letter.glyph, letter.width);
        x += letter.width + gap;
    }
    return outline;
}

} // namespace UI_Shared
