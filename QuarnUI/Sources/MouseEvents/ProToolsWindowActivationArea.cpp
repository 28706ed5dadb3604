/*
 * A click-through layer that holds keyboard focus for its parent: hitTest rejects every point, and
 * it resizes to the parent whenever the parent's size or its own parent changes.
 */
#include "QuarnUI/Sources/MouseEvents/ProToolsWindowActivationArea.h"

namespace QuarnUI
{

ProToolsWindowActivationArea::ProToolsWindowActivationArea()
{
    setWantsKeyboardFocus(true);
    setInterceptsMouseClicks(false, false);
}

void ProToolsWindowActivationArea::update()
{
    repaint();
}

void ProToolsWindowActivationArea::parentSizeChanged()
{
    if (auto* parent = getParentComponent())
        setBounds(parent->getLocalBounds());
}

void ProToolsWindowActivationArea::parentHierarchyChanged()
{
    parentSizeChanged();
}

bool ProToolsWindowActivationArea::hitTest(int, int)
{
    return false;
}

} // namespace QuarnUI
