/*
 * Declares the identifier bridge: a private constructor forces creation through create, and the
 * wrapper keeps the identifier by value.
 */
#pragma once

#include "JUCEWrappers/Protocols/ObjCIdentifier.h"

#include <memory>

namespace kelvane
{

// Holds its own copy of an identifier.
class JuceIdentifierWrapper : public virtual JUCEWrappersSwift::ObjCIdentifier
{
public:
    static std::shared_ptr<JuceIdentifierWrapper> create(const juce::Identifier& identifier);

    bool equals(std::shared_ptr<JUCEWrappersSwift::ObjCIdentifier> other) override;
    juce::String toString() override;

    // Points into this wrapper's own copy, so it stays usable only while the wrapper lives.
    juce::Identifier* getInternalPtr() noexcept { return &_internal; }

private:
    explicit JuceIdentifierWrapper(const juce::Identifier& identifier) : _internal(identifier) {}

    juce::Identifier _internal;
};

} // namespace kelvane
