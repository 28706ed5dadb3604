#pragma once

#include "QuarnBasics/Sources/AudioParameterFloat.h"
#include "QuarnBasics/Sources/AudioProcessorParameter.h"
#include "QuarnBasics/Sources/Utils/Publishers.h"

#include <concepts>

namespace QuarnBasics
{

// A parameter that views observe: an observable object that is also a parameter.
// Components state these as constraints; the wrappers implement the two parts
// separately and need not name these.
template <typename T>
concept ObservableAudioProcessorParameter =
    std::derived_from<T, ObservableObject> && std::derived_from<T, AudioProcessorParameter>;

template <typename T>
concept ObservableAudioParameterFloat =
    std::derived_from<T, ObservableObject> && std::derived_from<T, AudioParameterFloat>;

} // namespace QuarnBasics
