/*
 * Presents the bridge's parameter array as a collection, with a null array counting as size 0.
 */
#include "JUCEWrappers/Swift/ObjCAudioProcessorParameterArrayWrapper.h"

#include "Platform/Precondition.h"

namespace JUCEWrappersSwift
{

ObjCAudioProcessorParameterArrayWrapper::ObjCAudioProcessorParameterArrayWrapper(
    std::shared_ptr<ObjCAudioProcessorParameterArray> arrayToWrap)
    : array(std::move(arrayToWrap))
{
}

QuarnBasics::Int ObjCAudioProcessorParameterArrayWrapper::endIndex() const
{
    return array != nullptr ? array->size() : 0;
}

std::shared_ptr<ObjCAudioProcessorParameter>
ObjCAudioProcessorParameterArrayWrapper::element(QuarnBasics::Int position) const
{
    // Checked against endIndex, so with a null array every position fails here before the array is
    // used.
    KELVANE_PRECONDITION(position >= 0 && position < endIndex(), "parameter position out of range");
    return array->at(position);
}

} // namespace JUCEWrappersSwift
