/*
 * Joins the build's documentation site to the quick-start path, trimming the site's trailing
 * slashes so exactly one slash joins them.
 */
#include "UI_Shared/Sources/Constants/Documentation.h"

namespace UI_Shared
{

juce::String documentationAddress()
{
    return juce::String(KELVANE_DOCUMENTATION_SITE).trimCharactersAtEnd("/") + "/docs/lumbrell/quickstart";
}

} // namespace UI_Shared
