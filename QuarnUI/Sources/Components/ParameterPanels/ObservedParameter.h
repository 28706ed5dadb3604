#pragma once

#include "QuarnBasics/Sources/ObservableAudioProcessorParameter.h"

#include <memory>

namespace QuarnUI
{

// One observable host parameter, seen from its two sides: the parameter that panels
// read and write, and the object whose change announcements make them read again.
// Both point into the same object, which they keep alive.
struct ObservedParameter
{
    std::shared_ptr<QuarnBasics::AudioProcessorParameter> parameter;
    std::shared_ptr<QuarnBasics::ObservableObject> observable;

    template <QuarnBasics::ObservableAudioProcessorParameter P>
    static ObservedParameter of(std::shared_ptr<P> p)
    {
        return {std::shared_ptr<QuarnBasics::AudioProcessorParameter>(p),
                std::shared_ptr<QuarnBasics::ObservableObject>(p)};
    }
};

} // namespace QuarnUI
