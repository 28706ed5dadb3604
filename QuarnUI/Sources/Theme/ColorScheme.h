#pragma once

namespace QuarnUI
{

// Light or dark appearance of the surroundings.
enum class ColorScheme
{
    light,
    dark
};

} // namespace QuarnUI
