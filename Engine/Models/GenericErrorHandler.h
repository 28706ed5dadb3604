#pragma once

#include "Engine/Models/ValueTreeFileSynchronizer.h"

#include <atomic>
#include <functional>

namespace kelvane
{

// Tells the user about a settings file that could not be read or written,
// in a warning box titled "Error" that does not wait for an answer and names
// the file. At most one box of each kind is up: a new failure replaces it, and
// it closes by itself once the file is read, or what failed is saved, again,
// and when the handler goes.
class GenericErrorHandler : public ValueTreeFileSynchronizer::IErrorHandler
{
public:
    // Closes the box it came with, if it is still up; from any thread.
    using Closer = std::function<void()>;
    // Shows a box with a title and a message; returns what closes it.
    using Presenter = std::function<Closer(const juce::String& title, const juce::String& message)>;

    // Without a presenter, the one in showFunction, else the framework's
    // asynchronous message box.
    explicit GenericErrorHandler(const juce::File& file, Presenter presenter = {});
    ~GenericErrorHandler() override;

    GenericErrorHandler(const GenericErrorHandler&) = delete;
    GenericErrorHandler& operator=(const GenericErrorHandler&) = delete;

    void fileLoadError(const FileIOUtils::ErrorInfo& error) override;
    void fileSaveError(const FileIOUtils::ErrorInfo& error) override;
    void fileLoaded() override;
    void fileSaved() override;

    static juce::String loadErrorMessage(const FileIOUtils::ErrorInfo& error, const juce::File& file);
    static juce::String saveErrorMessage(const FileIOUtils::ErrorInfo& error, const juce::File& file);

    // The framework's message box, opened on the message thread.
    static Closer showMessageBox(const juce::String& title, const juce::String& message);

    // Tests: the boxes of handlers made without a presenter go here instead
    // of the screen, while it is set.
    using ShowFunction = Closer (*)(const juce::String& title, const juce::String& message);
    static inline std::atomic<ShowFunction> showFunction{nullptr};

private:
    void replace(Closer& box, const juce::String& message);
    static void close(Closer& box);

    const juce::File file;
    Presenter present;
    Closer loadBox, saveBox;
};

} // namespace kelvane
