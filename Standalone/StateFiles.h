#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace juce
{
class StandalonePluginHolder;
}

namespace kelvane::standalone
{
class StateFileChooser;

// What the Options menu's "Save current state..." and "Load a saved state..."
// do. A state that cannot be written or read, or that the plug-in does not
// take, is told in a box with the file and why, and the plug-in keeps the
// state it had. The file is remembered for the next chooser only once it has
// been written or loaded.
class StateFiles final
{
public:
    // The window is what the boxes belong to.
    StateFiles(juce::StandalonePluginHolder& holderToServe, juce::Component& window);
    ~StateFiles();

    void askToSave();
    void askToLoad();

private:
    void save(const juce::File& file);
    void load(const juce::File& file);
    juce::File lastFile() const;
    void remember(const juce::File& file);
    void tell(const juce::String& title, const juce::String& message);

    juce::StandalonePluginHolder& holder;
    juce::Component& window;
    std::unique_ptr<StateFileChooser> chooser;
};
} // namespace kelvane::standalone
