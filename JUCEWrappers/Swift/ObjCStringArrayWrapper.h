#pragma once

#include "JUCEWrappers/Protocols/ObjCStringArray.h"
#include "QuarnBasics/Sources/BidirectionalCollection.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace JUCEWrappersSwift
{

// The bridge's string array as a collection of strings: its size is asked at every
// step, element i is the bridge's element i. A missing array is empty.
class ObjCStringArrayWrapper : public QuarnBasics::BidirectionalCollection<juce::String>
{
public:
    explicit ObjCStringArrayWrapper(std::shared_ptr<ObjCStringArray> array);

    QuarnBasics::Int endIndex() const override;
    // Positions outside 0 ... size - 1 are a programming error.
    juce::String element(QuarnBasics::Int position) const override;

    // Every string, in order.
    std::vector<juce::String> toVector() const;

    const std::shared_ptr<ObjCStringArray>& internalArray() const noexcept { return array; }

private:
    std::shared_ptr<ObjCStringArray> array;
};

} // namespace JUCEWrappersSwift
