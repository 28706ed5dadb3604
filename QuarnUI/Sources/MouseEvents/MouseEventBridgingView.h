#pragma once

#include "QuarnUI/Sources/MouseEvents/MouseEventListener.h"

namespace QuarnUI
{

// The six callbacks a view hands the bridge, in this order; leave out the
// ones it does not need:
//     addMouseEventBridge(*this, {.onMouseDown = ..., .onClick = ...});
struct MouseEventBridgingView
{
    MouseEventCallback onMouseDown = {};
    MouseEventCallback onMouseDragged = {};
    MouseEventCallback onDoubleClick = {};
    MouseEventCallback onMouseUp = {};
    MouseEventCallback onCommandClick = {};
    MouseEventCallback onClick = {};

    // A listener holding a copy of these callbacks.
    class Listener;
};

class MouseEventBridgingView::Listener final : public MouseEventListener
{
public:
    explicit Listener(MouseEventBridgingView v) : callbacks(std::move(v)) {}
    const MouseEventCallback& onMouseDown() const override { return callbacks.onMouseDown; }
    const MouseEventCallback& onMouseDragged() const override { return callbacks.onMouseDragged; }
    const MouseEventCallback& onDoubleClick() const override { return callbacks.onDoubleClick; }
    const MouseEventCallback& onMouseUp() const override { return callbacks.onMouseUp; }
    const MouseEventCallback& onCommandClick() const override { return callbacks.onCommandClick; }
    const MouseEventCallback& onClick() const override { return callbacks.onClick; }

private:
    MouseEventBridgingView callbacks;
};

} // namespace QuarnUI
