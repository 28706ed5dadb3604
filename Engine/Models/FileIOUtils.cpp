#include "Engine/Models/FileIOUtils.h"

#include <cstring>

namespace kelvane::FileIOUtils
{

juce::String ErrorInfo::textFor(juce::int32 code)
{
    switch (code)
    {
        case noError:
            return "No error.";
        case fileNotFound:
            return "File is not found.";
        case notAFile:
            return "Target exists but not a file.";
        case openFailed:
            return "Failed to open the file.";
        case noWritePermission:
            return "Can't write because of permission errors.";
        case createDirectoriesFailed:
            return "Failed to create directories.";
        case readFailed:
            return "Failed to read the file.";
        case writeFailed:
            return "Failed to write the file.";
        default:
            return "Unknown error.";
    }
}

juce::String ErrorInfo::getText() const
{
    return textFor(code);
}

ErrorInfo NullTranslator::read(juce::InputStream* stream, std::function<ErrorInfo(juce::InputStream*)> reader)
{
    return reader(stream);
}

ErrorInfo NullTranslator::write(juce::OutputStream* stream, std::function<ErrorInfo(juce::OutputStream*)> writer)
{
    return writer(stream);
}

namespace
{
constexpr size_t blockSize = 8;

// Two native-order words per block, first word first.
template <typename Transform>
void forEachBlock(juce::MemoryBlock& data, Transform&& transform)
{
    auto* bytes = static_cast<char*>(data.getData());
    for (size_t offset = 0; offset + blockSize <= data.getSize(); offset += blockSize)
    {
        juce::uint32 words[2];
        std::memcpy(words, bytes + offset, blockSize);
        transform(words[0], words[1]);
        std::memcpy(bytes + offset, words, blockSize);
    }
}
} // namespace

BlowFishEncryptionTranslator::BlowFishEncryptionTranslator(const juce::String& keyText)
    : key(keyText),
      cipher(key.toRawUTF8(), static_cast<int>(std::strlen(key.toRawUTF8())))
{
}

ErrorInfo BlowFishEncryptionTranslator::read(juce::InputStream* stream,
                                             std::function<ErrorInfo(juce::InputStream*)> reader)
{
    juce::MemoryBlock data;
    if (stream != nullptr)
        stream->readIntoMemoryBlock(data);

    const auto size = data.getSize();
    if (size > 0 && size % blockSize == 0)
    {
        forEachBlock(data, [this](juce::uint32& a, juce::uint32& b) { cipher.decrypt(a, b); });

        const auto padding = static_cast<size_t>(static_cast<juce::uint8>(data[static_cast<int>(size - 1)]));
        if (padding >= 1 && padding <= blockSize && padding <= size)
            data.setSize(size - padding);
    }

    juce::MemoryInputStream plain(data, false);
    return reader(&plain);
}

ErrorInfo BlowFishEncryptionTranslator::write(juce::OutputStream* stream,
                                              std::function<ErrorInfo(juce::OutputStream*)> writer)
{
    juce::MemoryOutputStream content;
    const auto result = writer(&content);
    if (result.isError())
        return result;

    if (content.getDataSize() == 0)
        return {};

    auto data = content.getMemoryBlock();
    cipher.encrypt(data);

    if (stream == nullptr || !stream->write(data.getData(), data.getSize()))
        return {ErrorInfo::writeFailed, {}};
    return {};
}

juce::Result createDirectories(const juce::File& folder)
{
    if (folder.isDirectory())
        return juce::Result::ok();

    const auto parent = folder.getParentDirectory();
    if (parent == folder)
        return juce::Result::fail("Cannot create parent directory");

    if (const auto made = createDirectories(parent); made.failed())
        return made;

    // The parent exists now, so this is one attempt at this folder alone.
    const auto made = folder.createDirectory();
    if (made.failed() && folder.isDirectory())
        return juce::Result::ok();
    return made;
}

FileIOResult<juce::String> loadFileAsString(const juce::File& file, LoadOption option)
{
    auto translator = option.translator != nullptr ? option.translator : std::make_shared<NullTranslator>();

    juce::String text;
    const auto readText = [&text](juce::InputStream* stream) -> ErrorInfo
    {
        text = stream != nullptr ? stream->readString() : juce::String();
        return {};
    };

    if (!file.exists())
    {
        readText(nullptr);
        return text;
    }

    if (!file.existsAsFile())
        return ErrorInfo{ErrorInfo::notAFile, {}};

    juce::FileInputStream input(file);
    if (input.failedToOpen() || input.getStatus().failed())
        return ErrorInfo{ErrorInfo::openFailed, {}};

    const auto result = translator->read(&input, readText);
    if (result.isError())
        return result;
    return text;
}

} // namespace kelvane::FileIOUtils
