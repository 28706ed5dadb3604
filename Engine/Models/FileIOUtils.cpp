#include "Engine/Models/FileIOUtils.h"

#include "Platform/ProcessFileSizeLimit.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

namespace
{
juce::String systemError(int error)
{
    return juce::String::fromUTF8(std::strerror(error));
}

// Closes the descriptor when it goes.
struct Descriptor
{
    explicit Descriptor(int descriptor) : fd(descriptor) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int release() noexcept { return std::exchange(fd, -1); }

    int fd;
};

ErrorInfo tooLarge()
{
    return {ErrorInfo::readFailed, "The file is larger than " + juce::String(maxFileSize / (1 << 20)) + " MiB."};
}

// The whole content of a regular file, up to the bound, or why not. The
// open cannot block (a fifo, a device), and only what is a regular file once
// open is read.
FileIOResult<juce::MemoryBlock> readRegularFile(const juce::File& file)
{
    const auto path = file.getFullPathName();
    const int fd = ::open(path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
    {
        const int error = errno;
        // A socket cannot be opened at all, nor links that never end (a
        // loop); neither is a file.
        if (error == ELOOP)
            return ErrorInfo{ErrorInfo::notAFile, systemError(error)};
        struct stat info;
        if (::stat(path.toRawUTF8(), &info) == 0 && !S_ISREG(info.st_mode))
            return ErrorInfo{ErrorInfo::notAFile, {}};
        return ErrorInfo{ErrorInfo::openFailed, systemError(error)};
    }
    const Descriptor owned(fd);

    struct stat info;
    if (::fstat(fd, &info) != 0)
        return ErrorInfo{ErrorInfo::readFailed, systemError(errno)};
    if (!S_ISREG(info.st_mode))
        return ErrorInfo{ErrorInfo::notAFile, {}};
    if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > maxFileSize)
        return tooLarge();

    // The size is only a hint: the file may grow while it is read, so the
    // reading stops one byte past the bound.
    juce::MemoryBlock data(static_cast<size_t>(info.st_size) + 1);
    size_t length = 0;
    for (;;)
    {
        if (length == data.getSize())
            data.setSize(std::min(data.getSize() * 2, maxFileSize + 1));
        const auto got = ::read(fd, static_cast<char*>(data.getData()) + length, data.getSize() - length);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return ErrorInfo{ErrorInfo::readFailed, systemError(errno)};
        if (got == 0)
            break;
        length += static_cast<size_t>(got);
        if (length > maxFileSize)
            return tooLarge();
    }
    data.setSize(length);
    return data;
}

// Writes all of it, or says why not.
int writeAll(int fd, const void* data, std::size_t size)
{
    const auto seam = writeFunction.load();
    const WriteFunction writeSome = seam != nullptr ? seam : &::write;
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0)
    {
        const auto written = writeSome(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        if (written == 0)
            return ENOSPC;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

// The number in a temporary file's name: always this many lower-case
// hexadecimal digits, so that the clean-up can tell a save's file from a
// user's file of a like name.
constexpr int temporaryNumberDigits = 16;

// A name part no other save uses at the same time: the shared random
// generator is not for several threads, and the process id keeps other
// processes apart. The exclusive create catches what is left.
juce::String uniqueSuffix()
{
    if (const auto seam = temporaryNumberFunction.load(); seam != nullptr)
        return seam();
    static std::atomic<std::uint32_t> count{0};
    const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const auto number =
        (now * 0x9e3779b97f4a7c15ull) ^ (static_cast<std::uint64_t>(::getpid()) << 32) ^ ++count;
    char digits[temporaryNumberDigits + 1] = {};
    std::snprintf(digits, sizeof(digits), "%0*llx", temporaryNumberDigits,
                  static_cast<unsigned long long>(number));
    return digits;
}

// Flushes the folder's entries, so that after a power cut the file's name
// names the new content. Whatever happens, the new content is in place by
// now; a folder that cannot be synced changes nothing of that.
void syncFolder(const juce::File& folder)
{
    const int fd = ::open(folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    const auto sync = syncFunction.load();
    (sync != nullptr ? sync : &::fsync)(fd);
    ::close(fd);
}
} // namespace

FileIOResult<juce::String> loadFileAsString(const juce::File& file, LoadOption option)
{
    try
    {
        auto translator = option.translator != nullptr ? option.translator : std::make_shared<NullTranslator>();

        juce::String text;
        const auto readText = [&text](juce::InputStream* stream) -> ErrorInfo
        {
            text = stream != nullptr ? stream->readString() : juce::String();
            return {};
        };

        // Only a file that is not there is missing: one that cannot be
        // looked at (a folder on its path that may not be searched, a failing
        // disk) is an error, not the defaults.
        struct stat info;
        if (::stat(file.getFullPathName().toRawUTF8(), &info) != 0 && errno != ELOOP)
        {
            if (errno != ENOENT && errno != ENOTDIR)
                return ErrorInfo{ErrorInfo::openFailed, systemError(errno)};
            readText(nullptr);
            return text;
        }

        auto content = readRegularFile(file);
        if (const auto* error = std::get_if<ErrorInfo>(&content))
            return *error;

        juce::MemoryInputStream input(std::get<juce::MemoryBlock>(content), false);
        const auto result = translator->read(&input, readText);
        if (result.isError())
            return result;
        return text;
    }
    catch (const std::bad_alloc&)
    {
        return ErrorInfo{ErrorInfo::readFailed, "Out of memory."};
    }
}

FileIOResult<juce::MemoryBlock> loadFileAsData(const juce::File& file)
{
    try
    {
        return readRegularFile(file);
    }
    catch (const std::bad_alloc&)
    {
        return ErrorInfo{ErrorInfo::readFailed, "Out of memory."};
    }
}

juce::File finalTarget(const juce::File& file)
{
    std::string path = file.getFullPathName().toStdString();
    // As many links as the system follows in one path.
    for (int hops = 0; hops < 40; ++hops)
    {
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            break;
        char buffer[4096];
        const auto length = ::readlink(path.c_str(), buffer, sizeof(buffer));
        if (length <= 0 || static_cast<size_t>(length) >= sizeof(buffer))
            break;
        const std::string next(buffer, static_cast<size_t>(length));
        // A relative link is read from the link's own folder.
        path = next.front() == '/' ? next : path.substr(0, path.rfind('/') + 1) + next;
    }
    return juce::File(juce::String::fromUTF8(path.c_str()));
}

ErrorInfo replaceFileContent(const juce::File& file, const void* data, std::size_t size)
{
    const auto target = finalTarget(file);
    const auto folder = target.getParentDirectory();

    struct stat old;
    const bool exists = ::stat(target.getFullPathName().toRawUTF8(), &old) == 0;
    const int missing = exists ? 0 : errno;
    if (exists && !S_ISREG(old.st_mode))
        return {ErrorInfo::notAFile, {}};
    // Links that never end (a loop) are no file either.
    struct stat link;
    if (!exists && ::lstat(target.getFullPathName().toRawUTF8(), &link) == 0)
        return {ErrorInfo::notAFile, systemError(missing)};

    // Past the limit a write ends the process, or comes up short where the
    // host ignores SIGXFSZ: a save that cannot fit writes nothing.
    const auto limit = fileSizeLimitFunction.load();
    if (!ProcessFileSizeLimit::allows(size, limit != nullptr ? limit() : ProcessFileSizeLimit::get()))
        return {ErrorInfo::writeFailed, systemError(EFBIG)};

    // Beside the target, so the rename stays on one file system: its name
    // without extension, "_temp", a random number, its extension.
    juce::File temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 10 && fd < 0; ++attempt)
    {
        temporary = folder.getChildFile(target.getFileNameWithoutExtension() + "_temp" +
                                        uniqueSuffix() +
                                        target.getFileExtension());
        // A new file gets the mode a new file always got; an existing file's
        // mode is put on before any content, so the content is never more
        // readable than the file it replaces.
        fd = ::open(temporary.getFullPathName().toRawUTF8(),
                    O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, exists ? 0600 : 0644);
        if (fd < 0 && errno != EEXIST)
            return {ErrorInfo::openFailed, systemError(errno)};
    }
    if (fd < 0)
        return {ErrorInfo::openFailed, systemError(EEXIST)};

    Descriptor owned(fd);
    const auto fail = [&](ErrorInfo error)
    {
        ::close(owned.release());
        ::unlink(temporary.getFullPathName().toRawUTF8());
        return error;
    };

    if (exists)
    {
        // Another owner (or group) can be kept only where the system allows
        // it; the file is saved either way.
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
        {
            const int kept = ::fchown(fd, old.st_uid, old.st_gid);
            juce::ignoreUnused(kept);
        }
        if (::fchmod(fd, old.st_mode & 07777) != 0)
            return fail({ErrorInfo::openFailed, systemError(errno)});
    }

    if (const int error = writeAll(fd, data, size); error != 0)
        return fail({ErrorInfo::writeFailed, systemError(error)});
    const auto sync = syncFunction.load();
    if ((sync != nullptr ? sync : &::fsync)(fd) != 0)
        return fail({ErrorInfo::writeFailed, systemError(errno)});
    if (::close(owned.release()) != 0)
    {
        const int error = errno;
        ::unlink(temporary.getFullPathName().toRawUTF8());
        return {ErrorInfo::writeFailed, systemError(error)};
    }

    const auto rename = renameFunction.load();
    if ((rename != nullptr ? rename : &::rename)(temporary.getFullPathName().toRawUTF8(),
                                                 target.getFullPathName().toRawUTF8()) != 0)
    {
        const int error = errno;
        ::unlink(temporary.getFullPathName().toRawUTF8());
        return {ErrorInfo::writeFailed, systemError(error)};
    }

    syncFolder(folder);
    return {};
}

namespace
{
// Whether the name is one that a save of the target writes: its name without
// extension, "_temp", the number's digits, its extension. A like name with
// other digits or upper-case ones is a user's.
bool isTemporaryNameOf(const juce::String& name, const juce::File& target)
{
    const auto stem = target.getFileNameWithoutExtension() + "_temp";
    const auto extension = target.getFileExtension();
    if (name.length() <= stem.length() + extension.length() || !name.startsWith(stem) ||
        !name.endsWith(extension))
        return false;
    const auto number = name.substring(stem.length(), name.length() - extension.length());
    return number.length() == temporaryNumberDigits && number.containsOnly("0123456789abcdef");
}
} // namespace

int removeAbandonedTemporaryFiles(const juce::File& file, std::chrono::seconds olderThan)
{
    const auto target = finalTarget(file);
    DIR* folder = ::opendir(target.getParentDirectory().getFullPathName().toRawUTF8());
    if (folder == nullptr)
        return 0;
    const int folderFd = ::dirfd(folder);
    const auto before = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() - olderThan);
    int removed = 0;
    while (const auto* entry = ::readdir(folder))
    {
        if (!isTemporaryNameOf(juce::String::fromUTF8(entry->d_name), target))
            continue;
        // Only a regular file of this user: never a link, nor another user's
        // file. A save sets the time when it makes its file and at every
        // write; a time still to come (a clock set back since) keeps it.
        struct stat info;
        if (::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != ::geteuid() || info.st_mtime >= before)
            continue;
        if (::unlinkat(folderFd, entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(folder);
    return removed;
}

} // namespace kelvane::FileIOUtils
