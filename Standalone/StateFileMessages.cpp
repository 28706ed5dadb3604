/*
 * Builds the title and text of the boxes shown when a state file fails to load or save. Each
 * message is the file's full path, a sentence saying why, and a closing line. For read and write
 * errors, the reason comes from reasonOf, which turns the system's text into the end of a
 * sentence. A file that is not a regular file gets one fixed sentence whether it was being read or
 * written.
 */
#include "StateFileMessages.h"

namespace kelvane::standalone
{
namespace
{
using FileIOUtils::ErrorInfo;

// The system's reason as the end of a sentence: "permission denied".
juce::String reasonOf(const ErrorInfo& error)
{
    // The error's own detail is preferred, and getText is used only when that is empty. Trailing
    // full stops are dropped and the first letter is lowered so the caller can wrap it, e.g.
    // "Permission denied." becomes "permission denied" in "It cannot be read: permission denied.".
    auto reason = (error.info.isNotEmpty() ? error.info : error.getText()).trim();
    while (reason.endsWithChar('.'))
        reason = reason.dropLastCharacters(1);
    return reason.substring(0, 1).toLowerCase() + reason.substring(1);
}

StateFileMessages::Box notLoadedBecause(const juce::File& file, const juce::String& why,
                                        const juce::String& productName)
{
    return {"The state was not loaded",
            file.getFullPathName() + "\n\n" + why + "\n\n" + productName + " keeps the state it had."};
}

juce::String notAFile()
{
    return "It is not a regular file: a pipe, a device or a folder holds no state.";
}
} // namespace

StateFileMessages::Box StateFileMessages::notLoaded(const juce::File& file, const ErrorInfo& error,
                                                    const juce::String& productName)
{
    // Only the notAFile code gets the fixed sentence; every other code is reported in the system's
    // words.
    if (error.code == ErrorInfo::notAFile)
        return notLoadedBecause(file, notAFile(), productName);
    return notLoadedBecause(file, "It cannot be read: " + reasonOf(error) + ".", productName);
}

StateFileMessages::Box StateFileMessages::notLoaded(const juce::File& file, SavedStateVerdict verdict,
                                                    const juce::String& productName)
{
    switch (verdict)
    {
        case SavedStateVerdict::empty:
            return notLoadedBecause(file, "The file is empty.", productName);
        case SavedStateVerdict::damaged:
            return notLoadedBecause(file,
                                    "It is a state of " + productName +
                                        ", but damaged: cut off, or changed after it was saved.",
                                    productName);
        // load() asks only when the verdict is not state, so state is not expected here; like
        // notAState, it ends in the generic sentence below.
        case SavedStateVerdict::notAState:
        case SavedStateVerdict::state:
            break;
    }
    return notLoadedBecause(file, "It is not a state of " + productName + ".", productName);
}

StateFileMessages::Box StateFileMessages::notSaved(const juce::File& file, const ErrorInfo& error)
{
    // There is no product name here, so the closing line says nothing about the plug-in's state,
    // only that nothing was written.
    const auto why = error.code == ErrorInfo::notAFile ? notAFile()
                                                       : "It cannot be written: " + reasonOf(error) + ".";
    return {"The state was not saved",
            file.getFullPathName() + "\n\n" + why + "\n\nNothing was written there; a file already there is unchanged."};
}
} // namespace kelvane::standalone
