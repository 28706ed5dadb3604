/*
 * Declares the var bridge, built only through create, with one override per conversion read from
 * its stored var.
 */
#pragma once

#include "JUCEWrappers/Protocols/ObjCVar.h"

#include <memory>

namespace kelvane
{

// Holds its own copy of a dynamically typed value.
class JuceVarWrapper : public virtual JUCEWrappersSwift::ObjCVar
{
public:
    static std::shared_ptr<JuceVarWrapper> create(const juce::var& value);

    juce::int64 toInt() override;
    bool toBool() override;
    float toFloat() override;
    double toDouble() override;
    juce::String toString() override;
    bool isVoid() override;

    // Points into this wrapper's own var and is usable only while the wrapper lives.
    juce::var* getInternalPtr() noexcept { return &_internal; }

private:
    explicit JuceVarWrapper(const juce::var& value) : _internal(value) {}

    juce::var _internal;
};

} // namespace kelvane
