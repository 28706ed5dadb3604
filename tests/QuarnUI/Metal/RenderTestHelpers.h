#pragma once

#include "QuarnUI/Sources/Metal/MetalRenderCommandBufferFactory.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace QuarnUI::test
{

// One render pass of the shader over a cleared opaque black picture of w x h.
template <typename Shader, typename Buffers>
juce::Image renderOnce(int w, int h, std::shared_ptr<Buffers> buffers, MetalPrimitiveType type,
                       std::int64_t numVertices)
{
    MetalRenderCommandBufferFactory<Shader, Buffers> factory(numVertices, type, std::move(buffers));
    auto descriptor = MetalRenderPassDescriptor::clearingToOpaqueBlack();
    descriptor.colorAttachment0.texture =
        juce::Image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    auto commandBuffer = factory.makeAndEncode(descriptor);
    EXPECT_NE(commandBuffer, nullptr);
    if (commandBuffer == nullptr)
        return descriptor.colorAttachment0.texture;
    commandBuffer->commit();
    EXPECT_EQ(commandBuffer->status(), MetalCommandBuffer::Status::completed);
    return descriptor.colorAttachment0.texture;
}

// A pixel's bytes as stored, whatever the image's premultiplication; a
// picture without alpha (an opaque component's snapshot) reads as opaque.
inline juce::PixelARGB rawPixel(const juce::Image& image, int x, int y)
{
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    if (data.pixelFormat == juce::Image::RGB)
    {
        const auto& rgb = *reinterpret_cast<const juce::PixelRGB*>(data.getPixelPointer(x, y));
        return juce::PixelARGB(255, rgb.getRed(), rgb.getGreen(), rgb.getBlue());
    }
    return *reinterpret_cast<const juce::PixelARGB*>(data.getPixelPointer(x, y));
}

// How many pixels of two pictures of one size and format differ in any byte;
// pictures of different sizes or formats fail the test and differ everywhere.
inline int differingPixels(const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData first(a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData second(b, juce::Image::BitmapData::readOnly);
    if (!a.isValid() || !b.isValid() || first.width != second.width || first.height != second.height ||
        first.pixelFormat != second.pixelFormat || first.pixelStride != second.pixelStride)
    {
        ADD_FAILURE() << "the pictures differ in size or format: " << first.width << " x " << first.height
                      << " (format " << first.pixelFormat << ") against " << second.width << " x "
                      << second.height << " (format " << second.pixelFormat << ")";
        return std::max(std::max(first.width, second.width) * std::max(first.height, second.height), 1);
    }
    int differing = 0;
    for (int y = 0; y < first.height; ++y)
        for (int x = 0; x < first.width; ++x)
            differing += std::memcmp(first.getPixelPointer(x, y), second.getPixelPointer(x, y),
                                     static_cast<std::size_t>(first.pixelStride)) != 0
                             ? 1
                             : 0;
    return differing;
}

// How many pixels of a picture hold anything but `background`.
inline int inkedPixels(const juce::Image& image, juce::PixelARGB background)
{
    int inked = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            inked += rawPixel(image, x, y).getNativeARGB() != background.getNativeARGB() ? 1 : 0;
    return inked;
}

// The screen blend of one 8-bit channel: behind + drawn - behind x drawn / 255.
inline int screen(int behind, int drawn)
{
    return behind + drawn - (behind * drawn + 127) / 255;
}

} // namespace QuarnUI::test
