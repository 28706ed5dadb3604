#include "Engine/Models/ValueTreeUtils.h"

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
} // namespace

FileIOUtils::FileIOResult<juce::ValueTree> loadValueTree(const juce::File& file, ValueTreeLoadOption option)
{
    const auto loaded = FileIOUtils::loadFileAsString(file, {option.translator});
    if (const auto* error = std::get_if<ErrorInfo>(&loaded))
        return *error;

    const auto& text = std::get<juce::String>(loaded);
    if (const auto xml = parseCompleteXml(text))
        return juce::ValueTree::fromXml(*xml);
    return juce::ValueTree();
}

ErrorInfo saveValueTree(const juce::File& file, const juce::ValueTree& tree, ValueTreeSaveOption option)
{
    jassert(tree.isValid());
    const auto xml = tree.createXml();
    if (xml == nullptr)
        return {ErrorInfo::writeFailed, {}};

    const auto created = FileIOUtils::createDirectories(file.getParentDirectory());
    if (created.failed())
        return {ErrorInfo::createDirectoriesFailed, created.getErrorMessage()};

    if (file.exists() && !file.existsAsFile())
        return {ErrorInfo::notAFile, {}};

    if (!file.hasWriteAccess())
        return {ErrorInfo::noWritePermission, {}};

    auto translator =
        option.translator != nullptr
            ? option.translator
            : std::shared_ptr<FileIOUtils::ISaveTranslator>(std::make_shared<FileIOUtils::NullTranslator>());

    // The temporary file is deleted when this goes, whatever happened.
    juce::TemporaryFile temporary(file);
    ErrorInfo result;
    juce::int64 length = 0;
    {
        juce::FileOutputStream output(temporary.getFile(), 32768);
        if (output.failedToOpen() || output.getStatus().failed())
            return {ErrorInfo::openFailed, {}};

        if (!output.setPosition(0) || output.truncate().failed())
            return {ErrorInfo::openFailed, {}};

        result = translator->write(&output,
                                   [&xml](juce::OutputStream* stream) -> ErrorInfo
                                   {
                                       // One write whose answer counts: the element's own
                                       // writer ignores refused bytes.
                                       const auto text = xml->toString();
                                       if (!stream->write(text.toRawUTF8(), text.getNumBytesAsUTF8()))
                                           return {ErrorInfo::writeFailed, {}};
                                       return {};
                                   });

        output.flush();
        if (!result.isError() && output.getStatus().failed())
            result = {ErrorInfo::writeFailed, {}};
        length = output.getPosition();
    }

    // The stream takes a write that comes up short (a full disk, a quota, a
    // file-size limit) for a whole one when it empties its buffer: only the
    // length on disk tells.
    if (!result.isError() && temporary.getFile().getSize() != length)
        result = {ErrorInfo::writeFailed, {}};

    if (result.isError())
        return result;

    if (!temporary.overwriteTargetFileWithTemporary())
        return {ErrorInfo::writeFailed, {}};
    return {};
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
