/*
 * Wraps a content component, keeps it inset by the effect's margin and attaches the effect to this
 * view so it can draw around the content. Clicks outside the content fall through.
 */
#include "QuarnUI/Sources/Theme/EffectView.h"

namespace QuarnUI
{

EffectView::EffectView(ViewEffect e, juce::Component& c) : effect(std::move(e)), content(c)
{
    // The framework keeps a pointer to this member, so the destructor detaches it before the
    // member is destroyed.
    setComponentEffect(&effect);
    setInterceptsMouseClicks(false, true);
    addAndMakeVisible(content);
}

EffectView::~EffectView()
{
    setComponentEffect(nullptr);
    // The content is only referenced, never owned: it is removed here, not deleted.
    removeChildComponent(&content);
}

void EffectView::setEffect(ViewEffect newEffect)
{
    effect = std::move(newEffect);
    // A new effect may have a different margin, so the content is inset again.
    resized();
    repaint();
}

juce::Rectangle<int> EffectView::boundsForContent(juce::Rectangle<int> contentBounds) const
{
    return contentBounds.expanded(effect.margin());
}

void EffectView::resized()
{
    content.setBounds(getLocalBounds().reduced(effect.margin()));
}

bool EffectView::hitTest(int x, int y)
{
    return content.getBounds().contains(x, y);
}

} // namespace QuarnUI
