/*
 * Checks that a byte string is exactly one value tree in the framework's binary form by walking it
 * with a bounds-checked cursor, without building anything. tree reads a node: a non-empty name,
 * then a counted list of named properties each read by value, then a counted list of child nodes
 * read recursively. value reads one length-prefixed value and descends into arrays. Every read
 * goes through Reader, whose position never passes the end, and each declared count is checked
 * against the bytes left before looping, so the work stays proportional to the input. Depth is
 * capped at maximumDepth across nested trees and arrays.
 */
#include "Engine/ValueTreeStreamCheck.h"

#include <cstdint>
#include <cstring>

namespace kelvane
{

namespace
{

// Deeper trees than any state of ours are refused rather than recursed into.
constexpr int maximumDepth = 64;

// The value kinds of the framework's encoding.
enum Marker : std::uint8_t
{
    intValue = 1,
    boolTrue = 2,
    boolFalse = 3,
    doubleValue = 4,
    stringValue = 5,
    int64Value = 6,
    arrayValue = 7,
    binaryValue = 8
};

class Reader
{
public:
    Reader(const std::uint8_t* dataIn, std::size_t sizeIn) : data(dataIn), size(sizeIn) {}

    bool atEnd() const noexcept { return position == size; }
    std::size_t remaining() const noexcept { return size - position; }

    bool skip(std::size_t count) noexcept
    {
        if (count > remaining())
            return false;
        position += count;
        return true;
    }

    bool byte(std::uint8_t& value) noexcept
    {
        if (remaining() < 1)
            return false;
        value = data[position++];
        return true;
    }

    // A count as the framework writes it: a size byte, then up to four bytes.
    bool count(std::int64_t& value) noexcept
    {
        std::uint8_t sizeByte = 0;
        if (!byte(sizeByte))
            return false;
        // The low seven bits give how many little-endian bytes follow, and the top bit negates:
        // 0x02 0x10 0x01 reads 0x0110 = 272, and 0x81 0x05 reads -5; more than four bytes, or more
        // than remain, fails.
        const int numBytes = sizeByte & 0x7f;
        if (numBytes > 4 || static_cast<std::size_t>(numBytes) > remaining())
            return false;
        std::uint32_t magnitude = 0;
        for (int i = 0; i < numBytes; ++i)
            magnitude |= static_cast<std::uint32_t>(data[position++]) << (8 * i);
        value = static_cast<std::int32_t>(magnitude);
        if ((sizeByte & 0x80) != 0)
            value = -value;
        return true;
    }

    // A zero-terminated text; empty texts are refused where a name is needed.
    bool text(bool mayBeEmpty) noexcept
    {
        // Only the bytes left are searched, so a text with no terminator before the end fails
        // instead of reading past it; on success the position moves past the terminator.
        const void* end = std::memchr(data + position, 0, remaining());
        if (end == nullptr)
            return false;
        const auto length = static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - (data + position));
        position += length + 1;
        return mayBeEmpty || length > 0;
    }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position = 0;
};

// A value is a count of its bytes including the marker (zero means a value with no marker at all),
// then the marker, then its payload.
bool value(Reader& reader, int depth)
{
    std::int64_t numBytes = 0;
    if (!reader.count(numBytes) || numBytes < 0)
        return false;
    if (numBytes == 0)
        return true;

    std::uint8_t marker = 0;
    if (!reader.byte(marker))
        return false;

    switch (marker)
    {
        case intValue:
            return reader.skip(4);
        case int64Value:
        case doubleValue:
            return reader.skip(8);
        case boolTrue:
        case boolFalse:
            return true;
        case stringValue:
        case binaryValue:
            // The marker already read is one of the counted bytes, so a string counted as 6 skips
            // 5 more.
            return reader.skip(static_cast<std::size_t>(numBytes - 1));
        case arrayValue:
        {
            std::int64_t elements = 0;
            // Each element takes at least its one size byte, so more elements than bytes left can
            // never fit; refusing such a count up front keeps a damaged count from driving a long
            // loop.
            if (depth >= maximumDepth || !reader.count(elements) || elements < 0
                || static_cast<std::uint64_t>(elements) > reader.remaining())
                return false;
            for (std::int64_t i = 0; i < elements; ++i)
                if (!value(reader, depth + 1))
                    return false;
            return true;
        }
        // An unknown marker is passed over by its declared size.
        default:
            return reader.skip(static_cast<std::size_t>(numBytes - 1));
    }
}

bool tree(Reader& reader, int depth)
{
    if (depth >= maximumDepth || !reader.text(false))
        return false;

    std::int64_t properties = 0;
    // Each property needs at least a terminator and a size byte, so a count above the bytes left
    // is refused before looping.
    if (!reader.count(properties) || properties < 0 || static_cast<std::uint64_t>(properties) > reader.remaining())
        return false;
    for (std::int64_t i = 0; i < properties; ++i)
        if (!reader.text(false) || !value(reader, depth + 1))
            return false;

    std::int64_t children = 0;
    if (!reader.count(children) || children < 0 || static_cast<std::uint64_t>(children) > reader.remaining())
        return false;
    for (std::int64_t i = 0; i < children; ++i)
        if (!tree(reader, depth + 1))
            return false;
    return true;
}

} // namespace

bool ValueTreeStreamCheck::isCompleteValueTree(const void* data, std::size_t size)
{
    // A cut-off tree fails inside the walk, and atEnd makes trailing bytes or a second tree fail
    // too.
    if (data == nullptr || size == 0)
        return false;
    Reader reader(static_cast<const std::uint8_t*>(data), size);
    return tree(reader, 0) && reader.atEnd();
}

} // namespace kelvane

bool kelvaneIsCompleteValueTree(const void* data, std::size_t size) noexcept
{
    return kelvane::ValueTreeStreamCheck::isCompleteValueTree(data, size);
}
