#pragma once

// The built-in pictures as base64 text (standard alphabet, no line breaks).
namespace QuarnUI::QuarnImageData
{

extern const char* const bg;
extern const char* const bgDarkMode;

} // namespace QuarnUI::QuarnImageData
