#pragma once

// What the screenshot checkers of the real-window tests share: counted checks
// that report each failure, and loading a screenshot.

#include <juce_graphics/juce_graphics.h>

namespace kelvane::test::shots
{

// Writes "FAILED: <what>" on the error stream, and counts it, when the
// condition does not hold.
void check(bool condition, const juce::String& what);
int failures();

// The image at the path; ends the program with code 2 when it cannot be read.
juce::Image load(const char* path);

// Each colour channel within the tolerance (0 ... 255).
bool close(juce::Colour a, juce::Colour b, int tolerance);

} // namespace kelvane::test::shots
