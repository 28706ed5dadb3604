/*
 * Declares the string-array bridge, built only through create and holding the strings by value.
 */
#pragma once

#include "JUCEWrappers/Protocols/ObjCStringArray.h"

#include <memory>

namespace kelvane
{

// Holds its own copy of a list of texts.
class JuceStringArrayWrapper : public virtual JUCEWrappersSwift::ObjCStringArray
{
public:
    static std::shared_ptr<JuceStringArrayWrapper> create(const juce::StringArray& strings);

    juce::String at(juce::int64 index) override;
    juce::int64 size() override;

    // Points at this wrapper's own copy; changes made through it show up in later at and size
    // calls.
    juce::StringArray* getInternalPtr() noexcept { return &_internal; }

private:
    explicit JuceStringArrayWrapper(const juce::StringArray& strings) : _internal(strings) {}

    juce::StringArray _internal;
};

} // namespace kelvane
