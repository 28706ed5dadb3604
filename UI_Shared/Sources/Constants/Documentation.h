#pragma once

#include <juce_core/juce_core.h>

namespace UI_Shared
{

// The product's quick-start page on the documentation site of this build (the
// site is the build setting KELVANE_DOCUMENTATION_SITE).
juce::String documentationAddress();

} // namespace UI_Shared
