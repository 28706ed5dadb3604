/*
 * Converts modal paths to their texts and back; makeModalPath tries each path's text in turn, so
 * the two conversions stay inverse.
 */
#include "UI_Shared/Sources/Constants/ModalPath.h"

namespace UI_Shared
{

juce::String pathText(ModalPath path)
{
    switch (path)
    {
    case ModalPath::about:
        return "/about";
    case ModalPath::settings:
        return "/settings";
    case ModalPath::none:
        break;
    }
    // Reached for none and for any value outside the three enumerators.
    return "/none";
}

std::optional<ModalPath> makeModalPath(const juce::String& text)
{
    for (auto path : {ModalPath::none, ModalPath::about, ModalPath::settings})
        if (pathText(path) == text)
            return path;
    return std::nullopt;
}

} // namespace UI_Shared
