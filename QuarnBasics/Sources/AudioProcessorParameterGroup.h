#pragma once

#include <memory>
#include <vector>

namespace QuarnBasics
{

// One group of a processor's parameter tree. AudioParameter is the kind of
// parameter it holds (an AudioProcessorParameter), SubGroup the kind of its
// subgroups (an AudioProcessorParameterGroup, usually the implementing class).
// Both are reference types, held by shared pointer.
template <typename AudioParameter, typename SubGroup> class AudioProcessorParameterGroup
{
public:
    using AudioParameterType = AudioParameter;
    using SubGroupType = SubGroup;

    virtual ~AudioProcessorParameterGroup() = default;

    // The direct subgroups, in order.
    virtual std::vector<std::shared_ptr<SubGroup>> subGroups() const = 0;
    // The parameters directly in this group, in order.
    virtual std::vector<std::shared_ptr<AudioParameter>> parameters() const = 0;
};

} // namespace QuarnBasics
