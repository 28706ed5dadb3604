#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace UI_Shared
{

// The paths of the modal pages laid over the main page.
enum class ModalPath
{
    none,
    about,
    settings
};

// "/none", "/about" or "/settings".
juce::String pathText(ModalPath path);

// The modal path of a path text; no value for any other text.
std::optional<ModalPath> makeModalPath(const juce::String& text);

} // namespace UI_Shared
