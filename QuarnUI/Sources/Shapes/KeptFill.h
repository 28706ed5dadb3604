#pragma once

#include "QuarnUI/Sources/Utils/PaintTarget.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace QuarnUI
{

// A path's fill as the framework's software renderer lays it (the coverage of
// every pixel, run by run), taken once for an area and laid again in a colour
// on every paint without building the path's edge table anew. A fill laid
// through a clip as large as the area gives exactly the framework's pixels; a
// smaller clip keeps the same coverages inside it.
class KeptFill
{
public:
    // Takes the fill of the path inside the area, in the path's own units.
    void take(const juce::Path& path, juce::Rectangle<int> area);
    void clear();
    bool isTaken() const noexcept { return taken; }

    // Lays the fill in the colour into the target (its origin at the area's
    // (0, 0)); false, with nothing written, for a target format it does not know.
    bool lay(PaintTarget& target, juce::Colour colour) const;

private:
    enum class Kind
    {
        pixel,
        fullPixel,
        line,
        fullLine,
    };
    struct Run
    {
        int y;
        int x;
        int width;
        int level;
        Kind kind;
    };
    std::vector<Run> runs;
    bool taken = false;
};

} // namespace QuarnUI
