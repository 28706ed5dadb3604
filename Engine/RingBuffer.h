#pragma once

#include "Platform/Precondition.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace kelvane
{

// A multichannel ring for one writer and one reader on different threads,
// without locks. A capacity of N samples is held in N + 1 slots, so that
// equal positions always mean "empty". A position equal to the storage length
// counts as the start of the storage.
//
// The reader marks the read position as busy while it copies samples out.
// The writer only drops old samples (advancing the read position) while no
// copy is in progress, with a compare-and-swap, so neither side's advance is
// ever lost and no sample is overwritten while it is being read. When the
// ring is full during a copy, the writer keeps what fits and leaves the rest
// of its block out instead of waiting.
//
// resize() must not overlap any other call.
template <typename SampleType> class RingBuffer
{
public:
    // Positions share their word with the busy mark, which limits the storage.
    static constexpr int maxCapacity = (1 << 29) - 1;

    RingBuffer() = default;
    RingBuffer(const RingBuffer&) = delete;
    RingBuffer& operator=(const RingBuffer&) = delete;

    // Existing channels keep their first samples and new storage is zero. The
    // positions stay where they are unless they no longer fit the storage, in
    // which case the ring starts empty.
    void resize(int numChannelsToUse, int capacity)
    {
        KELVANE_PRECONDITION(numChannelsToUse >= 0, "a ring cannot have a negative channel count");
        KELVANE_PRECONDITION(capacity >= 0 && capacity <= maxCapacity, "ring capacity out of range");

        channels.resize(static_cast<std::size_t>(numChannelsToUse));
        for (auto& channel : channels)
            channel.resize(static_cast<std::size_t>(capacity) + 1, SampleType());

        size = capacity;
        length = capacity + 1;
        numChannels = numChannelsToUse;

        const int read = readPosition.load(std::memory_order_relaxed) & positionMask;
        const int write = writePosition.load(std::memory_order_relaxed);
        if (read > length || write > length)
        {
            readPosition.store(0, std::memory_order_relaxed);
            writePosition.store(0, std::memory_order_relaxed);
        }
    }

    int getNumChannels() const noexcept { return numChannels; }
    int getSize() const noexcept { return size; }
    int getLength() const noexcept { return length; }
    int getReadPosition() const noexcept
    {
        return readPosition.load(std::memory_order_acquire) & positionMask;
    }
    int getWritePosition() const noexcept { return writePosition.load(std::memory_order_acquire); }

    int getReadableSize() const noexcept
    {
        return readableBetween(getReadPosition(), writePosition.load(std::memory_order_acquire));
    }

    int getFreeSize() const noexcept { return size - getReadableSize(); }

    //==============================================================================
    // Reader side.

    // Copies the oldest samples into the whole destination without consuming
    // them. Fails, copying nothing, when fewer samples are readable than the
    // destination holds. Destination channels beyond the ring's are zeroed.
    bool read(juce::AudioBuffer<SampleType>& destination, int /*ignored*/ = 0) const
    {
        const int start = claimForReading();
        const bool copied = copyOutFrom(start, destination);
        readPosition.store(start, std::memory_order_release);
        return copied;
    }

    // read() followed by consuming what was copied, as one step: samples that
    // the writer drops meanwhile cannot make the consumption skip unread ones.
    bool readAndDiscard(juce::AudioBuffer<SampleType>& destination)
    {
        const int start = claimForReading();
        const bool copied = copyOutFrom(start, destination);
        readPosition.store(copied ? advance(start, destination.getNumSamples()) : start,
                           std::memory_order_release);
        return copied;
    }

    // Consumes up to numSamples of the oldest samples; never more than are
    // readable, so the read position cannot overtake the write position.
    void discard(int numSamples)
    {
        if (numSamples <= 0)
            return;

        int current = readPosition.load(std::memory_order_acquire);
        for (;;)
        {
            KELVANE_PRECONDITION((current & busyMark) == 0, "a ring has one reader at a time");
            const int available = readableBetween(current, writePosition.load(std::memory_order_acquire));
            const int count = std::min(numSamples, available);
            if (count == 0)
                return;
            if (readPosition.compare_exchange_weak(current, advance(current, count),
                                                   std::memory_order_acq_rel, std::memory_order_acquire))
                return;
        }
    }

    //==============================================================================
    // Writer side.

    // Appends the whole block, or nothing when it does not fit in the free space.
    bool write(const juce::AudioBuffer<SampleType>& source)
    {
        return write(source, 0, source.getNumSamples());
    }

    // Appends samples [startSample, startSample + numSamples) of the source, or
    // nothing when they do not fit in the free space.
    bool write(const juce::AudioBuffer<SampleType>& source, int startSample, int numSamples)
    {
        checkRange(source, startSample, numSamples);
        const int write = writePosition.load(std::memory_order_relaxed);
        const int free = size - readableBetween(readPosition.load(std::memory_order_acquire), write);
        if (numSamples > free)
            return false;
        if (numSamples == 0)
            return true;

        copyIn(source, startSample, numSamples, write);
        writePosition.store(advance(write, numSamples), std::memory_order_release);
        return true;
    }

    // Appends a block, dropping the oldest samples to make room. Only the newest
    // `capacity` samples of a longer block can be held, so only they are
    // written. Returns how many samples went in: fewer than offered only when
    // the ring was full while the reader was copying.
    int writeDroppingOldest(const juce::AudioBuffer<SampleType>& source)
    {
        return writeDroppingOldest(source, 0, source.getNumSamples());
    }

    int writeDroppingOldest(const juce::AudioBuffer<SampleType>& source, int startSample, int numSamples)
    {
        checkRange(source, startSample, numSamples);
        if (numSamples > size)
        {
            startSample += numSamples - size;
            numSamples = size;
        }
        if (numSamples == 0)
            return 0;

        const int write = writePosition.load(std::memory_order_relaxed);

        // A few attempts at most: the reader can only move the position forward,
        // which leaves more room, or mark it busy, which forbids dropping.
        int current = readPosition.load(std::memory_order_acquire);
        for (int attempt = 0; attempt < 4 && (current & busyMark) == 0; ++attempt)
        {
            const int free = size - readableBetween(current, write);
            if (free >= numSamples)
                break;
            if (readPosition.compare_exchange_weak(current, advance(current, numSamples - free),
                                                   std::memory_order_acq_rel, std::memory_order_acquire))
                break;
        }

        const int free = size - readableBetween(readPosition.load(std::memory_order_acquire), write);
        const int count = std::min(numSamples, free);
        if (count <= 0)
            return 0;

        copyIn(source, startSample, count, write);
        writePosition.store(advance(write, count), std::memory_order_release);
        return count;
    }

private:
    static constexpr int busyMark = 1 << 30;
    static constexpr int positionMask = busyMark - 1;

    int wrapped(int position) const noexcept { return position == length ? 0 : position; }

    int advance(int position, int count) const noexcept
    {
        return count > length - position ? position + count - length : position + count;
    }

    int readableBetween(int read, int write) const noexcept
    {
        read = wrapped(read & positionMask);
        write = wrapped(write);
        return read > write ? write - read + length : write - read;
    }

    static void checkRange(const juce::AudioBuffer<SampleType>& source, int startSample, int numSamples)
    {
        KELVANE_PRECONDITION(startSample >= 0 && numSamples >= 0 &&
                                 numSamples <= source.getNumSamples() - startSample,
                             "samples outside the source block");
    }

    // Marks the read position busy, so the writer leaves the readable samples
    // alone until the copy is done, and returns the position.
    int claimForReading() const
    {
        int current = readPosition.load(std::memory_order_relaxed);
        for (;;)
        {
            KELVANE_PRECONDITION((current & busyMark) == 0, "a ring has one reader at a time");
            if (readPosition.compare_exchange_weak(current, current | busyMark, std::memory_order_acquire,
                                                   std::memory_order_relaxed))
                return current;
        }
    }

    bool copyOutFrom(int start, juce::AudioBuffer<SampleType>& destination) const
    {
        const int n = destination.getNumSamples();
        if (readableBetween(start, writePosition.load(std::memory_order_acquire)) < n)
            return false;

        const int from = wrapped(start);
        const int first = std::min(n, length - from);
        const int copiedChannels = std::min(numChannels, destination.getNumChannels());
        for (int ch = 0; ch < copiedChannels; ++ch)
        {
            const auto* storage = channels[static_cast<std::size_t>(ch)].data();
            auto* out = destination.getWritePointer(ch);
            std::copy_n(storage + from, first, out);
            std::copy_n(storage, n - first, out + first);
        }
        for (int ch = copiedChannels; ch < destination.getNumChannels(); ++ch)
            std::fill_n(destination.getWritePointer(ch), n, SampleType());
        return true;
    }

    void copyIn(const juce::AudioBuffer<SampleType>& source, int startSample, int count, int write) noexcept
    {
        const int to = wrapped(write);
        const int first = std::min(count, length - to);
        const int copiedChannels = std::min(numChannels, source.getNumChannels());
        for (int ch = 0; ch < copiedChannels; ++ch)
        {
            const auto* in = source.getReadPointer(ch, startSample);
            auto* storage = channels[static_cast<std::size_t>(ch)].data();
            std::copy_n(in, first, storage + to);
            std::copy_n(in + first, count - first, storage);
        }
    }

    std::vector<std::vector<SampleType>> channels;
    int size = 0;
    int length = 1;
    int numChannels = 0;
    mutable std::atomic<int> readPosition{0};
    std::atomic<int> writePosition{0};
};

} // namespace kelvane
