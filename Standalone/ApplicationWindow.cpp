/*
 * Builds the framework's Standalone window with the close button handed to a callback and the
 * "Options" menu built here. The menu is shown asynchronously, so the picked entry arrives later
 * in a callback that may outlive the window. menuPicked then sends the entry to the plug-in
 * holder's settings dialog, to StateFiles or to the reset.
 */
#include "ApplicationWindow.h"

#include "QuarnUI/Sources/MouseEvents/PrimaryButton.h"

namespace kelvane::standalone
{
namespace
{
enum Entry
{
    // Entries start at 1 because the popup menu reports 0 when it is dismissed without a pick,
    // which the switch's default ignores.
    audioSettings = 1,
    saveState,
    loadState,
    resetState
};
} // namespace

// The base class's last argument keeps the settings owned by the caller. stateFiles can use
// *pluginHolder here because the base constructor has already made it.
ApplicationWindow::ApplicationWindow(const juce::String& title, juce::Colour background,
                                     juce::PropertySet* settings, std::function<void()> onClose)
    : juce::StandaloneFilterWindow(title, background, settings, false),
      closePressed(std::move(onClose)),
      stateFiles(*pluginHolder, *this)
{
}

ApplicationWindow::~ApplicationWindow() = default;

void ApplicationWindow::closeButtonPressed()
{
    // The base implementation is not called, so pressing close never quits by itself.
    closePressed();
}

void ApplicationWindow::buttonClicked(juce::Button*)
{
    juce::PopupMenu menu;
    menu.addItem(audioSettings, TRANS("Audio/MIDI Settings..."));
    menu.addSeparator();
    menu.addItem(saveState, TRANS("Save current state..."));
    menu.addItem(loadState, TRANS("Load a saved state..."));
    menu.addSeparator();
    menu.addItem(resetState, TRANS("Reset to default state"));

    // Made while the press on "Options" is handled, so that its release over
    // an entry counts as that press's.
    QuarnUI::pickWithPrimaryButtonOnly(menu);

    menu.showMenuAsync(juce::PopupMenu::Options(),
                       [window = juce::Component::SafePointer<ApplicationWindow>(this)](int entry)
                       {
                           // The window may be deleted before the menu answers; the SafePointer is
                           // then null and the pick is dropped.
                           if (window != nullptr)
                               window->menuPicked(entry);
                       });
}

void ApplicationWindow::menuPicked(int entry)
{
    switch (entry)
    {
        case audioSettings:
            pluginHolder->showAudioSettingsDialog();
            break;
        case saveState:
            stateFiles.askToSave();
            break;
        case loadState:
            stateFiles.askToLoad();
            break;
        case resetState:
            resetToDefaultState();
            break;
        default:
            break;
    }
}
} // namespace kelvane::standalone
