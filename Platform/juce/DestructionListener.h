#pragma once

namespace juce
{

// Told once, synchronously, when the broadcaster it is registered with is
// being destroyed. It does not unregister itself when it is destroyed.
class DestructionListener
{
public:
    virtual ~DestructionListener() = default;
    virtual void callback() = 0;
};

} // namespace juce
