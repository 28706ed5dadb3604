#pragma once

#include "Engine/Models/ValueTreeFileSynchronizer.h"

#include <functional>

namespace kelvane
{

// Tells the user about a settings file that could not be read or written,
// in a warning box titled "Error" that does not wait for an answer.
class GenericErrorHandler : public ValueTreeFileSynchronizer::IErrorHandler
{
public:
    // Shows a box with a title and a message; the default one is the
    // framework's asynchronous message box, opened on the message thread.
    using Presenter = std::function<void(const juce::String& title, const juce::String& message)>;

    explicit GenericErrorHandler(Presenter presenter = {});

    void fileLoadError(const FileIOUtils::ErrorInfo& error) override;
    void fileSaveError(const FileIOUtils::ErrorInfo& error) override;

    static juce::String loadErrorMessage(const FileIOUtils::ErrorInfo& error);
    static juce::String saveErrorMessage(const FileIOUtils::ErrorInfo& error);
    static void showMessageBox(const juce::String& title, const juce::String& message);

private:
    Presenter present;
};

} // namespace kelvane
