#pragma once

namespace QuarnUI
{

// Which parts of a view a gesture covers.
enum class GestureMask
{
    all,
    gesture,
    subviews,
    none
};

// Touch gestures attach only on a touch platform. This is a desktop: the
// gesture is dropped and the view returned unchanged, so it never fires.
template <typename View, typename Gesture>
View& iosGesture(View& view, Gesture&&, GestureMask = GestureMask::all)
{
    return view;
}

} // namespace QuarnUI
