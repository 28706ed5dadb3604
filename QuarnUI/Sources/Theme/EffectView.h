#pragma once

#include "QuarnUI/Sources/Theme/ViewEffect.h"

namespace QuarnUI
{

// Carries a view effect for a content component: the content sits the
// effect's margin inside this component, so shadows and glows have room to
// paint; clicks on the margin pass through to what lies below.
class EffectView : public juce::Component
{
public:
    EffectView(ViewEffect effect, juce::Component& content);
    ~EffectView() override;

    const ViewEffect& getEffect() const noexcept { return effect; }
    void setEffect(ViewEffect newEffect);

    // The bounds this view needs so that its content gets the given bounds.
    juce::Rectangle<int> boundsForContent(juce::Rectangle<int> contentBounds) const;

    void resized() override;
    bool hitTest(int x, int y) override;

private:
    ViewEffect effect;
    juce::Component& content;
};

} // namespace QuarnUI
