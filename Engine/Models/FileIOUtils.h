#pragma once

#include <juce_core/juce_core.h>
#include <juce_cryptography/juce_cryptography.h>

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <variant>

namespace kelvane::FileIOUtils
{

// The outcome of a file operation: a code with its fixed text, and more
// detail in info where there is any. Nothing here throws.
struct ErrorInfo
{
    enum Code : juce::int32
    {
        noError = 0,
        fileNotFound = 1,
        notAFile = 2,
        openFailed = 3,
        noWritePermission = 4,
        createDirectoriesFailed = 5,
        readFailed = 6,
        writeFailed = 7
    };

    juce::int32 code = noError;
    juce::String info;

    bool isError() const noexcept { return code != noError; }

    // The fixed text of the code; "Unknown error." outside 0..7.
    juce::String getText() const;
    static juce::String textFor(juce::int32 code);
};

// Exactly one of a value or an error.
template <typename ValueType>
using FileIOResult = std::variant<ValueType, ErrorInfo>;

class ILoadTranslator
{
public:
    virtual ~ILoadTranslator() = default;
    virtual ErrorInfo read(juce::InputStream* stream, std::function<ErrorInfo(juce::InputStream*)> reader) = 0;
};

class ISaveTranslator
{
public:
    virtual ~ISaveTranslator() = default;
    virtual ErrorInfo write(juce::OutputStream* stream, std::function<ErrorInfo(juce::OutputStream*)> writer) = 0;
};

// Passes the stream through.
class NullTranslator : public ILoadTranslator, public ISaveTranslator
{
public:
    ErrorInfo read(juce::InputStream* stream, std::function<ErrorInfo(juce::InputStream*)> reader) override;
    ErrorInfo write(juce::OutputStream* stream, std::function<ErrorInfo(juce::OutputStream*)> writer) override;
};

// Enciphers the whole content with Blowfish: padded to a multiple of 8 bytes
// (n bytes of value n, 1 to 8), each 8-byte block on its own. Reading is
// lenient: content that is not a whole number of blocks, or has no valid
// padding, reaches the reader as it is.
class BlowFishEncryptionTranslator : public ILoadTranslator, public ISaveTranslator
{
public:
    explicit BlowFishEncryptionTranslator(const juce::String& key);

    ErrorInfo read(juce::InputStream* stream, std::function<ErrorInfo(juce::InputStream*)> reader) override;
    ErrorInfo write(juce::OutputStream* stream, std::function<ErrorInfo(juce::OutputStream*)> writer) override;

private:
    juce::String key;
    juce::BlowFish cipher;
};

struct LoadOption
{
    std::shared_ptr<ILoadTranslator> translator;
};

// Makes the folder with its missing parents. A folder that another process
// makes at the same time counts as made: the framework's createDirectory
// fails when a parent appears between its check and its own attempt, and
// then leaves the deeper folders unmade.
juce::Result createDirectories(const juce::File& folder);

// No settings file comes near this (they are some hundred bytes); a larger
// one is refused unread.
inline constexpr std::size_t maxFileSize = 1 << 20;

// The file's text (UTF-8 up to the first zero byte). A missing file gives an
// empty text and no error. Only a regular file is read, and the open never
// waits: a fifo, device, socket or folder in its place is code 2, a file
// larger than maxFileSize code 6, and nothing of it is read.
FileIOResult<juce::String> loadFileAsString(const juce::File& file, LoadOption option = {});

// The file's bytes, under the same rules; a missing file is code 3 here.
FileIOResult<juce::MemoryBlock> loadFileAsData(const juce::File& file);

// The path a save replaces: the file, or through any symbolic links the file
// they end at (which may not exist yet).
juce::File finalTarget(const juce::File& file);

// Puts the content in the target's place whole or not at all: a temporary
// file beside it (through links, beside the file they end at) with the
// target's mode and owner, every write checked and synced, then renamed over
// the target, and the folder synced. A failed rename is code 7 and leaves the
// target as it was; the temporary file never stays. A target that is not a
// regular file is code 2. Content larger than the process's file-size limit
// is code 7 ("File too large") before anything is written, whatever the
// process does on SIGXFSZ. A failure of the system says why in the info, in
// the system's words.
ErrorInfo replaceFileContent(const juce::File& target, const void* data, std::size_t size);

// How long a save's temporary file may stand unchanged before it counts as
// left by a save that was killed: far longer than any live save takes.
inline constexpr std::chrono::seconds abandonedAfter{60};

// Removes the temporary files that killed saves of the file left beside its
// target (through links, beside the file they end at): regular files of this
// user with a name that a save of the target writes (the target's name
// without extension, "_temp", 16 lower-case hexadecimal digits, its
// extension), unchanged for the given time. The
// caller holds what keeps other saves of the file out; the age spares a save
// that does not. How many were removed.
int removeAbandonedTemporaryFiles(const juce::File& file, std::chrono::seconds olderThan = abandonedAfter);

// The rename that replaceFileContent uses; tests put one in that fails as a
// file system that cannot rename over a file does.
using RenameFunction = int (*)(const char* from, const char* to);
inline std::atomic<RenameFunction> renameFunction{nullptr};

// The sync of the temporary file's content before that rename, and of the
// folder after it; tests put one in that watches the order or fails.
using SyncFunction = int (*)(int fd);
inline std::atomic<SyncFunction> syncFunction{nullptr};

// The write of the content that replaceFileContent uses; tests put one in
// that fails as a full disk or a failing device does.
using WriteFunction = ssize_t (*)(int fd, const void* data, std::size_t size);
inline std::atomic<WriteFunction> writeFunction{nullptr};

// The number in the name of a save's temporary file, drawn for each attempt
// at making it; tests put one in that draws a name that is taken.
using TemporaryNumberFunction = juce::String (*)();
inline std::atomic<TemporaryNumberFunction> temporaryNumberFunction{nullptr};

// The process's file-size limit that replaceFileContent keeps within (in
// bytes, the largest value for none); tests put one in that counts the saves
// that got as far as their write.
using FileSizeLimitFunction = std::uint64_t (*)();
inline std::atomic<FileSizeLimitFunction> fileSizeLimitFunction{nullptr};

} // namespace kelvane::FileIOUtils
