#pragma once

#include "QuarnUI/Sources/Metal/MetalResourceBindings.h"
#include "QuarnUI/Sources/Metal/MetalTypes.h"

#include <concepts>
#include <cstdint>
#include <string_view>

namespace QuarnUI
{

// A shader kind: its two entry points as plain functions of the kind itself.
// The vertex function makes vertex k from the bound vertex buffers; the
// fragment function colours one pixel (red, green, blue, alpha) from the
// interpolated vertex output and what it reads of the bound fragment buffers,
// which fragmentResources gathers once per draw.
template <typename S>
concept ShaderDefinition = requires(std::uint32_t vertexId, const MetalResourceBindings& buffers,
                                    const typename S::FragmentIn& in,
                                    const typename S::FragmentResources& resources)
{
    {
        S::vertexFunctionName
        } -> std::convertible_to<std::string_view>;
    {
        S::fragmentFunctionName
        } -> std::convertible_to<std::string_view>;
    {
        S::vertex(vertexId, buffers)
        } -> std::same_as<typename S::VertexOut>;
    {
        S::fragmentResources(buffers)
        } -> std::same_as<typename S::FragmentResources>;
    {
        S::fragment(in, resources)
        } -> std::same_as<Float4>;
};

} // namespace QuarnUI
