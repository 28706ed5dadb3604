#pragma once

#include "QuarnBasics/Sources/Utils/Publishers.h"
#include "QuarnUI/Sources/Services/PeakDBProvider.h"

namespace QuarnUI
{

// A peak provider that announces, through objectWillChange, every change of its
// maximum peak before the new value can be read.
class ObservablePeakDBProvider : public QuarnBasics::ObservableObject, public virtual PeakDBProvider
{
};

} // namespace QuarnUI
