#include "Engine/Edition.h"

// Built once when the program is loaded.

namespace kelvane
{

namespace EditionString
{
const juce::String lite{"lite"};
const juce::String standard{"standard"};
const juce::String multiband{"multiband"};
} // namespace EditionString

} // namespace kelvane
