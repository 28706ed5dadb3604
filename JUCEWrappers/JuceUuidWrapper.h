/*
 * Declares the unique-id bridge, built only through create and holding the id by value.
 */
#pragma once

#include "JUCEWrappers/Protocols/ObjCUuid.h"

#include <memory>

namespace kelvane
{

// Holds its own copy of a unique id.
class JuceUuidWrapper : public virtual JUCEWrappersSwift::ObjCUuid
{
public:
    static std::shared_ptr<JuceUuidWrapper> create(const juce::Uuid& uuid);

    bool equals(std::shared_ptr<JUCEWrappersSwift::ObjCUuid> other) override;
    juce::String toString() override;

    // Points into this wrapper's own copy, valid only while the wrapper lives.
    juce::Uuid* getInternalPtr() noexcept { return &_internal; }

private:
    explicit JuceUuidWrapper(const juce::Uuid& uuid) : _internal(uuid) {}

    juce::Uuid _internal;
};

} // namespace kelvane
