#pragma once

#include "UI_Shared/Sources/Models/Edition.h"

#include <juce_core/juce_core.h>

namespace UI_Shared
{

// What the pages show of the running plug-in; the edition processor wrappers offer it.
class Plugin
{
public:
    virtual ~Plugin() = default;

    virtual juce::String version() const = 0;
    virtual Edition edition() const = 0;
};

} // namespace UI_Shared
