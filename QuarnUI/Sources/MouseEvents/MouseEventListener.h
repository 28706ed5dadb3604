#pragma once

#include "QuarnUI/Sources/MouseEvents/MouseEvent.h"

#include <functional>

namespace QuarnUI
{

// A callback of the mouse-event bridge; an empty one is absent.
using MouseEventCallback = std::function<void(const MouseEvent&)>;

// What the bridge calls: six optional callbacks.
class MouseEventListener
{
public:
    virtual ~MouseEventListener() = default;

    virtual const MouseEventCallback& onMouseDown() const = 0;
    virtual const MouseEventCallback& onMouseDragged() const = 0;
    virtual const MouseEventCallback& onDoubleClick() const = 0;
    virtual const MouseEventCallback& onMouseUp() const = 0;
    virtual const MouseEventCallback& onCommandClick() const = 0;
    virtual const MouseEventCallback& onClick() const = 0;
};

} // namespace QuarnUI
