/*
 * Picks the file each chooser proposes and completes typed names with the state extension, using
 * only file-system checks. Save and Load both fall back to firstSave, the product-named file in
 * the documents folder or else the home folder.
 */
#include "StateFileNames.h"

namespace kelvane::standalone
{
namespace
{
juce::File firstSave(const StateFileNames::Places& places)
{
    // The home folder is taken without checking that it exists; e.g. with no documents folder,
    // product "X" proposes home/X plus the extension.
    const auto folder = places.documents.isDirectory() ? places.documents : places.home;
    return folder.getChildFile(places.productName + StateFileNames::extension);
}
} // namespace

StateFileNames::Places StateFileNames::ofThisUser(const juce::String& productName)
{
    return {juce::File::getSpecialLocation(juce::File::userDocumentsDirectory),
            juce::File::getSpecialLocation(juce::File::userHomeDirectory), productName};
}

juce::File StateFileNames::forSave(const juce::File& last, const Places& places)
{
    // An empty last file, or one whose folder has gone, restarts from the first-save place.
    if (last == juce::File() || !last.getParentDirectory().isDirectory())
        return firstSave(places);
    if (last.isDirectory())
        return last.getChildFile(places.productName + extension);
    return last;
}

juce::File StateFileNames::forLoad(const juce::File& last, const Places& places)
{
    if (last != juce::File())
    {
        // A folder that still exists is proposed as it is, so the chooser opens in it.
        if (last.existsAsFile() || last.isDirectory())
            return last;
        if (last.getParentDirectory().isDirectory())
            return last.getParentDirectory();
    }

    const auto first = firstSave(places);
    return first.existsAsFile() ? first : first.getParentDirectory();
}

juce::String StateFileNames::withExtension(const juce::File& folder, const juce::String& typed)
{
    auto name = typed;
    // Trailing separators are stripped first: "take/" in folder F becomes "take" plus the
    // extension, unless F/take exists, in which case "take/" comes back unchanged.
    while (name.endsWithChar(juce::File::getSeparatorChar()))
        name = name.dropLastCharacters(1);

    // Blank names, names already ending in the extension in any case, and names of anything
    // present are all returned exactly as typed.
    if (name.trim().isEmpty() || name.endsWithIgnoreCase(extension) || folder.getChildFile(name).exists())
        return typed;
    return name + extension;
}
} // namespace kelvane::standalone
