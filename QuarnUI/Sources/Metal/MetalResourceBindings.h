#pragma once

#include "QuarnUI/Sources/Metal/MetalBuffer.h"

#include <array>
#include <cstddef>
#include <memory>

namespace QuarnUI
{

// The buffers bound to each stage of one draw, by index.
struct MetalResourceBindings
{
    static constexpr int maxBuffersPerStage = 16;

    struct Binding
    {
        std::shared_ptr<MetalBuffer> buffer;
        std::size_t offset = 0;
    };

    std::array<Binding, maxBuffersPerStage> vertexBuffers;
    std::array<Binding, maxBuffersPerStage> fragmentBuffers;

    // The contents of the buffer at index as elements of T; null when nothing is bound there.
    template <typename T> const T* vertex(int index) const { return read<T>(vertexBuffers, index); }
    template <typename T> const T* fragment(int index) const { return read<T>(fragmentBuffers, index); }

    // How many elements of T the buffer at index holds past its offset; 0 when nothing is bound.
    template <typename T> std::size_t vertexCount(int index) const { return count<T>(vertexBuffers, index); }
    template <typename T> std::size_t fragmentCount(int index) const
    {
        return count<T>(fragmentBuffers, index);
    }

private:
    template <typename T>
    static std::size_t count(const std::array<Binding, maxBuffersPerStage>& stage, int index)
    {
        const auto& binding = stage[static_cast<std::size_t>(index)];
        if (binding.buffer == nullptr || binding.offset > binding.buffer->length())
            return 0;
        return (binding.buffer->length() - binding.offset) / sizeof(T);
    }

    template <typename T>
    static const T* read(const std::array<Binding, maxBuffersPerStage>& stage, int index)
    {
        const auto& binding = stage[static_cast<std::size_t>(index)];
        if (binding.buffer == nullptr)
            return nullptr;
        return reinterpret_cast<const T*>(static_cast<const std::byte*>(binding.buffer->contents()) +
                                          binding.offset);
    }
};

} // namespace QuarnUI
