/*
 * Shows the framework's file browser in a modal dialog, either to save a state file or to load
 * one. It hands the chosen file, or an empty File when none is chosen, to the answer. The
 * constructor moves the keyboard onto the browser's name field. For saving, it wraps the confirm
 * button's click so that the typed name gets its extension first. The chooser owns the dialog, so
 * the dialog's modal state never deletes it.
 */
#include "StateFileChooser.h"

#include "StateFileNames.h"

namespace kelvane::standalone
{
namespace
{
int flagsFor(StateFileChooser::Purpose purpose)
{
    using Browser = juce::FileBrowserComponent;
    // Only saving asks before it overwrites a file.
    return purpose == StateFileChooser::Purpose::save
               ? Browser::saveMode | Browser::canSelectFiles | Browser::warnAboutOverwriting
               : Browser::openMode | Browser::canSelectFiles;
}
} // namespace

StateFileChooser::StateFileChooser(Purpose purposeToServe, const juce::File& proposed,
                                   std::function<void(const juce::File&)> chosen)
    : purpose(purposeToServe),
      answer(std::move(chosen)),
      // Saving lists the state files; loading lists every file, so that states
      // saved under other names still load.
      filter(purpose == Purpose::save ? juce::String("*") + StateFileNames::extension : juce::String("*"), {}, {}),
      browser(flagsFor(purpose), proposed, &filter, nullptr),
      dialog(purpose == Purpose::save ? "Save current state" : "Load a saved state", {}, browser,
             purpose == Purpose::save, browser.findColour(juce::AlertWindow::backgroundColourId), nullptr)
{
    // Where the browser has no text field among its children, none of this is done.
    if (auto* field = nameField())
    {
        // Whatever gives the dialog the keyboard (its opening, the window
        // manager's focus) hands it to the name field, first in its order.
        dialog.setWantsKeyboardFocus(false);
        field->setExplicitFocusOrder(1);
        // Escape in the field ends the dialog with 0, which answers an empty File.
        field->onEscapeKey = [this] { dialog.exitModalState(0); };
    }

    if (purpose == Purpose::save)
    {
        // Every way to confirm (the button, Return, a double click) clicks the button.
        if (auto* button = confirmButton())
            button->onClick = [this, confirm = std::move(button->onClick)]
            {
                // The name is completed before the framework's own click handler runs, so that
                // handler sees the name with its extension.
                addExtension();
                if (confirm)
                    confirm();
            };
    }

    dialog.centreWithDefaultSize(nullptr);
    // The dialog is not deleted when dismissed, since the chooser owns it. The weak reference
    // keeps a callback that comes after the chooser is gone from reaching it.
    dialog.enterModalState(true,
                           juce::ModalCallbackFunction::create(
                               [weak = juce::WeakReference<StateFileChooser>(this)](int result)
                               {
                                   if (auto* chooser = weak.get())
                                   {
                                       // Any nonzero result is a confirmation. Zero, from Escape
                                       // or the cancel button, gives an empty File.
                                       const auto file = result != 0 ? chooser->browser.getSelectedFile(0)
                                                                     : juce::File();
                                       // The answer may delete the chooser.
                                       const auto answer = chooser->answer;
                                       answer(file);
                                   }
                               }),
                           false);
}

StateFileChooser::~StateFileChooser()
{
    // A dialog that is still shown leaves its modal state before it goes with the chooser.
    dialog.exitModalState(0);
}

void StateFileChooser::addExtension()
{
    if (auto* field = nameField())
    {
        const auto typed = field->getText();
        const auto named = StateFileNames::withExtension(browser.getRoot(), typed);
        // The name is set only when it changes, so a name that withExtension leaves alone stays as
        // typed.
        if (named != typed)
            browser.setFileName(named);
    }
}

juce::TextEditor* StateFileChooser::nameField() const
{
    // The first text editor among the browser's direct children is taken as its file name field.
    for (auto* child : browser.getChildren())
        if (auto* field = dynamic_cast<juce::TextEditor*>(child))
            return field;
    return nullptr;
}

juce::Button* StateFileChooser::confirmButton() const
{
    // The confirm button is the text button in the dialog's content whose label is the browser's
    // action verb; null if there is none.
    if (auto* content = dialog.getContentComponent())
        for (auto* child : content->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*>(child);
                button != nullptr && button->getButtonText() == browser.getActionVerb())
                return button;
    return nullptr;
}
} // namespace kelvane::standalone
