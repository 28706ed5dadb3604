#include "Engine/Models/GenericErrorHandler.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelvane
{

namespace
{
const juce::String title{"Error"};
const juce::String lineBreak{"\r\n"};

juce::String withInfo(juce::String message, const FileIOUtils::ErrorInfo& error)
{
    if (error.info.isNotEmpty())
        message << lineBreak << "[Info]: " << error.info;
    return message;
}
} // namespace

GenericErrorHandler::GenericErrorHandler(Presenter presenter)
    : present(presenter != nullptr ? std::move(presenter) : Presenter(&GenericErrorHandler::showMessageBox))
{
}

void GenericErrorHandler::fileLoadError(const FileIOUtils::ErrorInfo& error)
{
    present(title, loadErrorMessage(error));
}

void GenericErrorHandler::fileSaveError(const FileIOUtils::ErrorInfo& error)
{
    present(title, saveErrorMessage(error));
}

juce::String GenericErrorHandler::loadErrorMessage(const FileIOUtils::ErrorInfo& error)
{
    return withInfo("Failed to load the plugin data." + lineBreak + "[Error]: " + error.getText(), error);
}

juce::String GenericErrorHandler::saveErrorMessage(const FileIOUtils::ErrorInfo& error)
{
    return withInfo("Failed to save the plugin data." + lineBreak + "[ErrorCode]: " + error.getText(), error);
}

void GenericErrorHandler::showMessageBox(const juce::String& boxTitle, const juce::String& message)
{
    // Errors can come from the thread that creates the plug-in; boxes belong
    // to the message thread.
    juce::MessageManager::callAsync(
        [boxTitle, message]
        {
            juce::NativeMessageBox::showAsync(juce::MessageBoxOptions()
                                                  .withIconType(juce::MessageBoxIconType::WarningIcon)
                                                  .withTitle(boxTitle)
                                                  .withMessage(message)
                                                  .withButton("OK"),
                                              nullptr);
        });
}

} // namespace kelvane
