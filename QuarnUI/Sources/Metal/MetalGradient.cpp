/*
 * Hands each gradient end to the shaders as a copy of its components. A colour with no components
 * fails the precondition check.
 */
#include "QuarnUI/Sources/Metal/MetalGradient.h"

#include "Platform/Precondition.h"

namespace QuarnUI
{

namespace
{
std::vector<float> componentsOf(const MetalColor& colour)
{
    KELVANE_PRECONDITION(!colour.components.empty(), "a gradient colour has components");
    return colour.components;
}
} // namespace

std::vector<float> MetalGradient::startColorAsArray() const
{
    return componentsOf(startColor);
}

std::vector<float> MetalGradient::endColorAsArray() const
{
    return componentsOf(endColor);
}

} // namespace QuarnUI
