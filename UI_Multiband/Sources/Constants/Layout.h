#pragma once

namespace UI_Multiband
{

// Height in points of the cards of the main page's lower row.
inline constexpr double LOWER_PANEL_HEIGHT = 350.0;

} // namespace UI_Multiband
