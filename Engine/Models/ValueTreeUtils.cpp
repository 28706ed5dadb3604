#include "Engine/Models/ValueTreeUtils.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace kelvane::ValueTreeUtils
{

using FileIOUtils::ErrorInfo;

namespace
{
// The framework's parser accepts a document cut off after a tag name or in
// an attribute and returns what it read so far. A damaged file must not
// pass for settings, so only a document that ends with a closed tag and
// parses without complaint counts.
std::unique_ptr<juce::XmlElement> parseCompleteXml(const juce::String& text)
{
    if (!text.trimEnd().endsWithChar('>'))
        return nullptr;

    juce::XmlDocument document(text);
    auto xml = document.getDocumentElement();
    if (document.getLastParseError().isNotEmpty())
        return nullptr;
    return xml;
}

// Why the file (a missing one: its folder) cannot be written, in the
// system's words; empty when it can. Decided as the framework's write-access
// check decides it: root may write whatever exists.
juce::String writeAccessProblem(const juce::File& target)
{
    const auto checked = target.exists() ? target : target.getParentDirectory();
    if (::geteuid() == 0 || ::access(checked.getFullPathName().toRawUTF8(), W_OK) == 0)
        return {};
    return juce::String::fromUTF8(std::strerror(errno));
}
} // namespace

FileIOUtils::FileIOResult<juce::ValueTree> loadValueTree(const juce::File& file, ValueTreeLoadOption option)
{
    try
    {
        const auto loaded = FileIOUtils::loadFileAsString(file, {option.translator});
        if (const auto* error = std::get_if<ErrorInfo>(&loaded))
            return *error;

        const auto& text = std::get<juce::String>(loaded);
        if (const auto xml = parseCompleteXml(text))
            return juce::ValueTree::fromXml(*xml);
        return juce::ValueTree();
    }
    catch (const std::bad_alloc&)
    {
        return ErrorInfo{ErrorInfo::readFailed, "Out of memory."};
    }
}

ErrorInfo saveValueTree(const juce::File& file, const juce::ValueTree& tree, ValueTreeSaveOption option)
{
    try
    {
        jassert(tree.isValid());
        const auto xml = tree.createXml();
        if (xml == nullptr)
            return {ErrorInfo::writeFailed, {}};

        // Through a link, the file it ends at is the one replaced; the link stays.
        const auto target = FileIOUtils::finalTarget(file);
        const auto created = FileIOUtils::createDirectories(target.getParentDirectory());
        if (created.failed())
            return {ErrorInfo::createDirectoriesFailed, created.getErrorMessage()};

        if (target.exists() && !target.existsAsFile())
            return {ErrorInfo::notAFile, {}};

        if (const auto problem = writeAccessProblem(target); problem.isNotEmpty())
            return {ErrorInfo::noWritePermission, problem};

        auto translator =
            option.translator != nullptr
                ? option.translator
                : std::shared_ptr<FileIOUtils::ISaveTranslator>(std::make_shared<FileIOUtils::NullTranslator>());

        // The whole content first; only complete content goes to disk.
        juce::MemoryOutputStream content;
        const auto result = translator->write(&content,
                                              [&xml](juce::OutputStream* stream) -> ErrorInfo
                                              {
                                                  // One write whose answer counts: the element's own
                                                  // writer ignores refused bytes.
                                                  const auto text = xml->toString();
                                                  if (!stream->write(text.toRawUTF8(), text.getNumBytesAsUTF8()))
                                                      return {ErrorInfo::writeFailed, {}};
                                                  return {};
                                              });
        if (result.isError())
            return result;

        return FileIOUtils::replaceFileContent(target, content.getData(), content.getDataSize());
    }
    catch (const std::bad_alloc&)
    {
        return {ErrorInfo::writeFailed, "Out of memory."};
    }
}

juce::Uuid getId(const juce::ValueTree& tree)
{
    const auto& value = tree[_IDs::id];
    if (value.isVoid())
        return juce::Uuid::null();
    return juce::Uuid(value.toString());
}

void setId(juce::ValueTree& tree, const juce::Uuid& id)
{
    tree.setProperty(_IDs::id, id.toString(), nullptr);
}

juce::ValueTree findChildWithId(const juce::ValueTree& parent, const juce::Uuid& id)
{
    for (const auto& child : parent)
        if (getId(child) == id)
            return child;
    return {};
}

} // namespace kelvane::ValueTreeUtils
