/*
 * Builds a modal warning box that names the file and the reason a save failed, with two buttons.
 * The callback maps their results to a Choice. Any other result, such as the zero that Escape
 * gives, maps to keepOpen.
 */
#include "SaveFailureBox.h"

namespace kelvane::standalone
{
namespace
{
enum ButtonResult
{
    noButton = 0,
    tryAgainButton = 1,
    closeWithoutSavingButton = 2
};
} // namespace

juce::String SaveFailureBox::message(const juce::File& file, const juce::String& reason)
{
    // The reason follows a blank line and is ended with a full stop, so it should come without
    // one.
    return TRANS("The plug-in's state, the audio settings and the window's place could not be saved in this "
                 "file:") +
           "\n" + file.getFullPathName() + "\n\n" + reason + ".";
}

juce::Component::SafePointer<juce::Component> SaveFailureBox::show(const juce::File& file,
                                                                   const juce::String& reason,
                                                                   std::function<void(Choice)> chosen)
{
    auto* box = new juce::AlertWindow(title, message(file, reason), juce::MessageBoxIconType::WarningIcon);
    box->addButton(TRANS("Try Again"), tryAgainButton, juce::KeyPress(juce::KeyPress::returnKey));
    box->addButton(TRANS("Close Without Saving"), closeWithoutSavingButton);
    box->setEscapeKeyCancels(true);

    // The last argument has the box deleted as its modal state ends; after that, the returned
    // SafePointer reads null.
    box->enterModalState(true,
                         juce::ModalCallbackFunction::create(
                             [chosen = std::move(chosen)](int result)
                             {
                                 chosen(result == tryAgainButton             ? Choice::tryAgain
                                        : result == closeWithoutSavingButton ? Choice::closeWithoutSaving
                                                                             : Choice::keepOpen);
                             }),
                         true);

    return box;
}
} // namespace kelvane::standalone
