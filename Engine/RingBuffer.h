#pragma once

#include "Platform/Precondition.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

namespace kelvane
{

// A multichannel ring for one writer and one reader on different threads,
// without locks. A capacity of N samples is held in N + 1 slots, so that
// equal positions always mean "empty". A position equal to the storage length
// counts as the start of the storage.
//
// The writer has the right of way: when the ring is full it drops the oldest
// samples and its whole block lands, even while the reader is copying. The
// read position carries a count of the writer's drops beside it; a reader
// whose copy overlapped a drop may have seen samples being overwritten, so it
// throws the copy away and copies again from the new oldest sample. Samples
// are moved with relaxed atomic accesses, so the overlap is no data race.
//
// resize() must not overlap any other call.
template <typename SampleType> class RingBuffer
{
public:
    // Hours of audio at any rate; positions and their sums stay far from overflow.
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

        const int read = indexOf(readState.load(std::memory_order_relaxed));
        const int write = writePosition.load(std::memory_order_relaxed);
        if (read > length || write > length)
        {
            readState.store(0, std::memory_order_relaxed);
            writePosition.store(0, std::memory_order_relaxed);
        }
    }

    int getNumChannels() const noexcept { return numChannels; }
    int getSize() const noexcept { return size; }
    int getLength() const noexcept { return length; }
    int getReadPosition() const noexcept { return indexOf(readState.load(std::memory_order_acquire)); }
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
    // Also fails, with the destination cleared, in the unlikely case that the
    // writer overtook every one of several copies.
    bool read(juce::AudioBuffer<SampleType>& destination, int /*ignored*/ = 0) const
    {
        for (int attempt = 0; attempt < maxCopyAttempts; ++attempt)
        {
            const auto before = readState.load(std::memory_order_acquire);
            if (!copyOutFrom(indexOf(before), destination))
                return false;

            std::atomic_thread_fence(std::memory_order_acquire);
            if (readState.load(std::memory_order_relaxed) == before)
                return true;
        }
        destination.clear();
        return false;
    }

    // read() followed by consuming what was copied, as one step: samples that
    // the writer drops meanwhile cannot make the consumption skip unread ones.
    bool readAndDiscard(juce::AudioBuffer<SampleType>& destination)
    {
        for (int attempt = 0; attempt < maxCopyAttempts; ++attempt)
        {
            auto before = readState.load(std::memory_order_acquire);
            if (!copyOutFrom(indexOf(before), destination))
                return false;

            // Consumed only when no drop came in between; else the copy may be torn.
            std::atomic_thread_fence(std::memory_order_acquire);
            const auto consumed = withIndex(before, advance(indexOf(before), destination.getNumSamples()));
            if (readState.compare_exchange_strong(before, consumed, std::memory_order_acq_rel,
                                                  std::memory_order_acquire))
                return true;
        }
        destination.clear();
        return false;
    }

    // Consumes up to numSamples of the oldest samples; never more than are
    // readable, so the read position cannot overtake the write position.
    void discard(int numSamples)
    {
        if (numSamples <= 0)
            return;

        auto current = readState.load(std::memory_order_acquire);
        for (;;)
        {
            const int read = indexOf(current);
            const int available = readableBetween(read, writePosition.load(std::memory_order_acquire));
            const int count = std::min(numSamples, available);
            if (count == 0)
                return;
            if (readState.compare_exchange_weak(current, withIndex(current, advance(read, count)),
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
        const int free = size - readableBetween(getReadPosition(), write);
        if (numSamples > free)
            return false;
        if (numSamples == 0)
            return true;

        copyIn(source, startSample, numSamples, write);
        writePosition.store(advance(write, numSamples), std::memory_order_release);
        return true;
    }

    // Appends a block, dropping the oldest samples to make room, whatever the
    // reader is doing. Only the newest `capacity` samples of a longer block can
    // be held, so only they are written. Returns how many samples went in.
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

        // The reader can only move the read position forward, which leaves
        // more room: every failed exchange brings this loop closer to its end.
        auto current = readState.load(std::memory_order_acquire);
        for (;;)
        {
            const int free = size - readableBetween(indexOf(current), write);
            if (free >= numSamples)
                break;
            if (readState.compare_exchange_weak(
                    current, droppedTo(current, advance(indexOf(current), numSamples - free)),
                    std::memory_order_acq_rel, std::memory_order_acquire))
                break;
        }

        // Orders the drop before the samples that overwrite the dropped ones: a
        // reader that sees any of them also sees the drop.
        std::atomic_thread_fence(std::memory_order_release);
        copyIn(source, startSample, numSamples, write);
        writePosition.store(advance(write, numSamples), std::memory_order_release);
        return numSamples;
    }

private:
    // The read state: the read position in the low half, the number of the
    // writer's drops in the high half.
    static constexpr std::uint64_t indexMask = 0xffffffffu;
    static constexpr int maxCopyAttempts = 16;

    static_assert(std::atomic<std::uint64_t>::is_always_lock_free);

    static int indexOf(std::uint64_t state) noexcept { return static_cast<int>(state & indexMask); }

    static std::uint64_t withIndex(std::uint64_t state, int index) noexcept
    {
        return (state & ~indexMask) | static_cast<std::uint32_t>(index);
    }

    static std::uint64_t droppedTo(std::uint64_t state, int index) noexcept
    {
        return withIndex(state + (indexMask + 1), index);
    }

    int wrapped(int position) const noexcept { return position == length ? 0 : position; }

    int advance(int position, int count) const noexcept
    {
        return count > length - position ? position + count - length : position + count;
    }

    int readableBetween(int read, int write) const noexcept
    {
        read = wrapped(read);
        write = wrapped(write);
        return read > write ? write - read + length : write - read;
    }

    static void checkRange(const juce::AudioBuffer<SampleType>& source, int startSample, int numSamples)
    {
        KELVANE_PRECONDITION(startSample >= 0 && numSamples >= 0 &&
                                 numSamples <= source.getNumSamples() - startSample,
                             "samples outside the source block");
    }

    // The writer may overwrite samples while a reader copies them (the reader
    // then notices the drop and copies again): both sides move samples with
    // relaxed atomic accesses.
    static void storeSamples(SampleType* to, const SampleType* from, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
            std::atomic_ref<SampleType>(to[i]).store(from[i], std::memory_order_relaxed);
    }

    static void loadSamples(SampleType* to, const SampleType* from, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
            to[i] =
                std::atomic_ref<SampleType>(const_cast<SampleType&>(from[i])).load(std::memory_order_relaxed);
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
            loadSamples(out, storage + from, first);
            loadSamples(out + first, storage, n - first);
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
            storeSamples(storage + to, in, first);
            storeSamples(storage, in + first, count - first);
        }
    }

    std::vector<std::vector<SampleType>> channels;
    int size = 0;
    int length = 1;
    int numChannels = 0;
    std::atomic<std::uint64_t> readState{0};
    std::atomic<int> writePosition{0};
};

} // namespace kelvane
