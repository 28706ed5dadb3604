#pragma once

namespace QuarnUI
{

// Shared lengths of the edition views.
struct Styles
{
    Styles() = delete;

    // The corner radius of panels and containers, in points (the name is kept
    // as the views know it).
    static constexpr double cornerRaidus = 6.0;
};

} // namespace QuarnUI
