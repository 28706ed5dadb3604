#pragma once

#include "QuarnBasics/Sources/AudioProcessorParameter.h"
#include "QuarnBasics/Sources/AudioProcessorParameterGroup.h"

#include <concepts>
#include <memory>
#include <vector>

namespace QuarnBasics
{

// A processor as the interface knows it: its parameters in index order and its
// parameter tree. Its parameter kind is always that of its group kind.
template <typename AudioParameterGroup> class AudioProcessor
{
public:
    using AudioParameterGroupType = AudioParameterGroup;
    using AudioParameterType = typename AudioParameterGroup::AudioParameterType;

    static_assert(
        std::derived_from<AudioParameterGroup,
                          AudioProcessorParameterGroup<typename AudioParameterGroup::AudioParameterType,
                                                       typename AudioParameterGroup::SubGroupType>>,
        "a processor's group kind is a parameter group");
    static_assert(std::derived_from<AudioParameterType, AudioProcessorParameter>,
                  "a processor's parameters are parameters");

    virtual ~AudioProcessor() = default;

    // Every parameter of the processor, in index order.
    virtual std::vector<std::shared_ptr<AudioParameterType>> processorParameters() const = 0;
    // The root group.
    virtual std::shared_ptr<AudioParameterGroup> processorParameterTree() const = 0;
};

} // namespace QuarnBasics
