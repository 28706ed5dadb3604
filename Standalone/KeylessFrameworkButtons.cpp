/*
 * Walks the window's component tree and turns off keyboard focus on each button outside a plug-in
 * editor. It walks the tree again whenever the window's children change, until the window is
 * deleted.
 */
#include "KeylessFrameworkButtons.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace kelvane::standalone
{

KeylessFrameworkButtons::KeylessFrameworkButtons(juce::Component& w) : window(&w)
{
    apply(w);
    window->addComponentListener(this);
}

KeylessFrameworkButtons::~KeylessFrameworkButtons()
{
    if (window != nullptr)
        window->removeComponentListener(this);
}

void KeylessFrameworkButtons::apply(juce::Component& component)
{
    // The editor and everything under it are skipped.
    if (dynamic_cast<juce::AudioProcessorEditor*>(&component) != nullptr)
        return;
    if (auto* button = dynamic_cast<juce::Button*>(&component))
    {
        button->setWantsKeyboardFocus(false);
        button->setMouseClickGrabsKeyboardFocus(false);
    }
    for (auto* child : component.getChildren())
        apply(*child);
}

void KeylessFrameworkButtons::componentChildrenChanged(juce::Component& component)
{
    apply(component);
}

void KeylessFrameworkButtons::componentBeingDeleted(juce::Component& component)
{
    // Cleared so that the destructor does not reach a window that is already gone.
    component.removeComponentListener(this);
    window = nullptr;
}

} // namespace kelvane::standalone
