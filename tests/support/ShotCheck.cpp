/*
 * Counted screenshot checks that print each failure to the error stream, image loading that exits
 * with code 2 on unreadable files, and an RGB colour comparison.
 */
#include "support/ShotCheck.h"

#include <cstdlib>
#include <iostream>

namespace kelvane::test::shots
{

namespace
{
int failed = 0;
}

void check(bool condition, const juce::String& what)
{
    if (!condition)
    {
        std::cerr << "FAILED: " << what << std::endl;
        ++failed;
    }
}

int failures()
{
    return failed;
}

juce::Image load(const char* path)
{
    auto image = juce::ImageFileFormat::loadFrom(juce::File(juce::String(path)));
    if (!image.isValid())
    {
        std::cerr << "cannot read " << path << std::endl;
        std::exit(2);
    }
    return image;
}

bool close(juce::Colour a, juce::Colour b, int tolerance)
{
    // Alpha is not compared, only red, green and blue.
    return std::abs(a.getRed() - b.getRed()) <= tolerance &&
           std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs(a.getBlue() - b.getBlue()) <= tolerance;
}

} // namespace kelvane::test::shots
