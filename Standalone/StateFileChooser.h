#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace kelvane::standalone
{
// The framework's own file chooser (its file browser in its dialog box) for
// the plug-in's state files, the same on every desktop. Its name field has
// the keyboard each time it opens (Return takes the name, Escape closes it).
// Saving, it adds the state files' extension to a name typed without it
// before it asks whether to overwrite; loading, it lists every file. It
// answers once, with the file chosen or with none when closed, unless it is
// deleted first; deleting it closes it.
class StateFileChooser final
{
public:
    enum class Purpose
    {
        save,
        load
    };

    StateFileChooser(Purpose purpose, const juce::File& proposed, std::function<void(const juce::File&)> chosen);
    ~StateFileChooser();

private:
    void addExtension();
    juce::TextEditor* nameField() const;
    juce::Button* confirmButton() const;

    const Purpose purpose;
    std::function<void(const juce::File&)> answer;
    juce::WildcardFileFilter filter;
    juce::FileBrowserComponent browser;
    juce::FileChooserDialogBox dialog;

    JUCE_DECLARE_WEAK_REFERENCEABLE(StateFileChooser)
};
} // namespace kelvane::standalone
