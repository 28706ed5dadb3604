/*
 * Presents a bridge string array, which may be missing, as an indexed collection of strings and
 * copies it into a vector.
 */
#include "JUCEWrappers/Swift/ObjCStringArrayWrapper.h"

#include "Platform/Precondition.h"

namespace JUCEWrappersSwift
{

ObjCStringArrayWrapper::ObjCStringArrayWrapper(std::shared_ptr<ObjCStringArray> arrayToWrap)
    : array(std::move(arrayToWrap))
{
}

QuarnBasics::Int ObjCStringArrayWrapper::endIndex() const
{
    return array != nullptr ? array->size() : 0;
}

juce::String ObjCStringArrayWrapper::element(QuarnBasics::Int position) const
{
    // The bound comes from endIndex, so any position fails on a missing array, and a null array is
    // never dereferenced.
    KELVANE_PRECONDITION(position >= 0 && position < endIndex(), "string position out of range");
    return array->at(position);
}

std::vector<juce::String> ObjCStringArrayWrapper::toVector() const
{
    std::vector<juce::String> strings;
    for (auto position = startIndex(); position != endIndex(); position = indexAfter(position))
        strings.push_back(element(position));
    return strings;
}

} // namespace JUCEWrappersSwift
