#include "Engine/Models/GenericErrorHandler.h"

#include "Engine/Models/Guarded.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kelvane
{

namespace
{
const juce::String title{"Error"};
const juce::String lineBreak{"\r\n"};

juce::String withInfoAndFile(juce::String message, const FileIOUtils::ErrorInfo& error,
                             const juce::File& file)
{
    if (error.info.isNotEmpty())
        message << lineBreak << "[Info]: " << error.info;
    return message << lineBreak << "[File]: " << file.getFullPathName();
}

// A box of the framework's, once shown: the window, which a close ends.
struct OpenBox
{
    std::atomic<bool> closed{false};
    juce::Component::SafePointer<juce::Component> window; // on the message thread only
};
} // namespace

GenericErrorHandler::GenericErrorHandler(const juce::File& settingsFile, Presenter presenter)
    : file(settingsFile), present(std::move(presenter))
{
    if (present == nullptr)
        present = [](const juce::String& boxTitle, const juce::String& message)
        {
            const auto show = showFunction.load();
            return show != nullptr ? show(boxTitle, message) : showMessageBox(boxTitle, message);
        };
}

GenericErrorHandler::~GenericErrorHandler()
{
    // Nothing of an instance that has gone stays on the screen.
    close(loadBox);
    close(saveBox);
}

void GenericErrorHandler::fileLoadError(const FileIOUtils::ErrorInfo& error)
{
    replace(loadBox, loadErrorMessage(error, file));
}

void GenericErrorHandler::fileSaveError(const FileIOUtils::ErrorInfo& error)
{
    replace(saveBox, saveErrorMessage(error, file));
}

void GenericErrorHandler::fileLoaded()
{
    close(loadBox);
}

void GenericErrorHandler::fileSaved()
{
    close(saveBox);
}

juce::String GenericErrorHandler::loadErrorMessage(const FileIOUtils::ErrorInfo& error,
                                                   const juce::File& file)
{
    return withInfoAndFile("Failed to load the plugin data." + lineBreak + "[Error]: " + error.getText(),
                           error, file);
}

juce::String GenericErrorHandler::saveErrorMessage(const FileIOUtils::ErrorInfo& error,
                                                   const juce::File& file)
{
    return withInfoAndFile("Failed to save the plugin data." + lineBreak + "[ErrorCode]: " + error.getText(),
                           error, file);
}

void GenericErrorHandler::replace(Closer& box, const juce::String& message)
{
    close(box);
    box = present(title, message);
}

void GenericErrorHandler::close(Closer& box)
{
    if (auto closing = std::exchange(box, nullptr))
        guarded("closing an error box", closing);
}

GenericErrorHandler::Closer GenericErrorHandler::showMessageBox(const juce::String& boxTitle,
                                                                const juce::String& message)
{
    // Errors can come from the thread that creates the plug-in; boxes belong
    // to the message thread.
    auto box = std::make_shared<OpenBox>();
    juce::MessageManager::callAsync(
        [box, boxTitle, message]
        {
            // A box needs a screen: a host without a display (a console host
            // over ssh, a renderer) gets the log line alone, since the
            // framework's box would end it there.
            if (box->closed || juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
                return;
            // The framework's box of a message thread is a modal window of its
            // own, the newest one once it is shown.
            const auto& modal = *juce::ModalComponentManager::getInstance();
            const auto before = modal.getNumModalComponents();
            juce::NativeMessageBox::showAsync(juce::MessageBoxOptions()
                                                  .withIconType(juce::MessageBoxIconType::WarningIcon)
                                                  .withTitle(boxTitle)
                                                  .withMessage(message)
                                                  .withButton("OK"),
                                              nullptr);
            if (modal.getNumModalComponents() == before + 1)
                box->window = dynamic_cast<juce::AlertWindow*>(modal.getModalComponent(0));
        });
    return [box]
    {
        box->closed = true;
        juce::MessageManager::callAsync(
            [box]
            {
                if (auto* window = box->window.getComponent())
                    window->exitModalState(0);
            });
    };
}

} // namespace kelvane
