#pragma once

#include "QuarnUI/Sources/Components/TextLine.h"

namespace QuarnUI
{

// A heading: its text verbatim, in the title-2 style, bold.
class Title : public TextLine
{
public:
    explicit Title(const juce::String& text)
        : TextLine({text, title2Size, QuarnLookAndFeel::Weight::bold, std::nullopt})
    {
    }
};

} // namespace QuarnUI
