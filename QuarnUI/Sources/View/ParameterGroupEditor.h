#pragma once

#include "QuarnBasics/Sources/AudioProcessor.h"
#include "QuarnUI/Sources/View/AudioProcessorEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace QuarnUI
{

// A horizontally scrolling row of columns, each exactly 500 points wide and as
// high as the row, 4 points apart, starting at the leading edge.
class ParameterColumnRow : public juce::Component
{
public:
    static constexpr float columnWidth = 500.0f;
    static constexpr float columnSpacing = 4.0f;

    ParameterColumnRow();
    ~ParameterColumnRow() override;

    // The columns' frames in the row's content for this many columns of this height.
    static std::vector<juce::Rectangle<float>> columnFrames(int numColumns, float height);

    int getNumColumns() const noexcept { return (int)columns.size(); }
    juce::Component& getColumn(int index) const { return *columns.at((size_t)index); }
    juce::Viewport& getScrollView() noexcept { return scrollView; }

    void resized() override;

protected:
    void setColumns(std::vector<std::unique_ptr<juce::Component>> newColumns);

private:
    PrimaryButtonViewport scrollView;
    juce::Component content;
    std::vector<std::unique_ptr<juce::Component>> columns;
};

// The generic editor of a processor's parameter tree: one parameter list per
// sub-group of the root group, in order. The root group's own parameters are not
// shown. refresh() reads the tree again.
template <typename Processor>
requires std::derived_from<Processor,
                           QuarnBasics::AudioProcessor<typename Processor::AudioParameterGroupType>>
class ParameterGroupEditor : public ParameterColumnRow
{
public:
    using Parameter = typename Processor::AudioParameterType;

    explicit ParameterGroupEditor(std::shared_ptr<Processor> audioProcessor)
        : processor(std::move(audioProcessor))
    {
        refresh();
    }

    void refresh()
    {
        std::vector<std::unique_ptr<juce::Component>> newColumns;
        if (auto tree = processor->processorParameterTree())
            for (const auto& group : tree->subGroups())
                newColumns.push_back(std::make_unique<AudioProcessorEditor<Parameter>>(group->parameters()));
        setColumns(std::move(newColumns));
    }

private:
    std::shared_ptr<Processor> processor;
};

} // namespace QuarnUI
