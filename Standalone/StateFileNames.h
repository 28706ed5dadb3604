#pragma once

#include <juce_core/juce_core.h>

namespace kelvane::standalone
{
// The names of the plug-in's state files and the file each chooser proposes.
// Plain rules over the file system, apart from the framework's window.
class StateFileNames
{
public:
    // The extension of the state files; states saved before it are still read.
    static constexpr const char* extension = ".lumbrellstate";

    // Where a first save goes, and where Load looks when nothing else is known.
    struct Places
    {
        juce::File documents, home;
        juce::String productName;
    };

    static Places ofThisUser(const juce::String& productName);

    // The file Save proposes: the last one while its folder is there; otherwise
    // one named after the product with the extension, in the documents folder
    // where it exists, else in the home folder. Never a folder: a chooser
    // proposes a missing folder's name as the file's.
    static juce::File forSave(const juce::File& last, const Places& places);

    // What Load proposes: the last file (or folder) while it is there;
    // otherwise its folder while that is there, with no file; otherwise the
    // file a first save makes, if it is there, else its folder. Never a file
    // that is not there, which the chooser would refuse to open.
    static juce::File forLoad(const juce::File& last, const Places& places);

    // A name typed in the folder, with the extension added when it lacks it
    // and names nothing that is there (an existing file keeps its name, so
    // overwriting it is asked). Separators at its end are dropped with it.
    static juce::String withExtension(const juce::File& folder, const juce::String& typed);
};
} // namespace kelvane::standalone
