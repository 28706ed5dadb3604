#pragma once

namespace UI_LiteAndStandard
{

// Height of the parameter panel list and of the sound-field card, in points.
constexpr double PANEL_HEIGHT = 350.0;

} // namespace UI_LiteAndStandard
