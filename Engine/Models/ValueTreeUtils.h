#pragma once

#include "Engine/Models/FileIOUtils.h"

#include <juce_data_structures/juce_data_structures.h>

namespace kelvane::ValueTreeUtils
{

namespace _IDs
{
static const juce::Identifier id{"id"};
} // namespace _IDs

struct ValueTreeLoadOption
{
    std::shared_ptr<FileIOUtils::ILoadTranslator> translator;
};

struct ValueTreeSaveOption
{
    std::shared_ptr<FileIOUtils::ISaveTranslator> translator;
};

// A tree read from the file's XML. A missing, empty or unparsable file gives
// an invalid tree and no error; a file that cannot be read (not a regular
// file, too large) gives the error.
FileIOUtils::FileIOResult<juce::ValueTree> loadValueTree(const juce::File& file, ValueTreeLoadOption option = {});

// Writes the tree's XML to a temporary file beside the target, which then
// replaces the target: the target is either the old or the new content
// (see FileIOUtils::replaceFileContent; a link is saved through).
FileIOUtils::ErrorInfo saveValueTree(const juce::File& file, const juce::ValueTree& tree,
                                     ValueTreeSaveOption option = {});

// A tree's "id" as an id; the null id when it has none.
juce::Uuid getId(const juce::ValueTree& tree);
void setId(juce::ValueTree& tree, const juce::Uuid& id);

// The first child whose id equals the given one; invalid when there is none.
juce::ValueTree findChildWithId(const juce::ValueTree& parent, const juce::Uuid& id);

} // namespace kelvane::ValueTreeUtils
