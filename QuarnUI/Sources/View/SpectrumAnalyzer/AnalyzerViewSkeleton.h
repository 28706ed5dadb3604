#pragma once

#include "QuarnUI/Sources/View/SpectrumAnalyzer/BackgroundGrid.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/XTickLabels.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/YTickLabels.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace QuarnUI::SpectrumAnalyzer
{

// The layout every analyser view shares: decibel labels in a 28-point column
// on the left, frequency labels in a 12-point strip above, 8 points between
// each strip and the plot, the plot taking the rest. The plot's layers are the
// view's own; each layer fills the plot.
//
// The labels on the axis ends are centred on the plot's edges and reach past
// them by half their size. Each strip reaches past the plot by that much too,
// so that it owns every pixel it paints; on the left and at the top that room
// lies inside the layout, on the right and at the bottom the view keeps it
// around the layout (labelRoom): an enclosing view that gives the view its
// area grown by that room leaves the plot the size of the layout's.
class AnalyzerViewSkeleton : public juce::Component
{
public:
    static constexpr int xTickLabelsHeight = 12;
    static constexpr int spacing = 8;
    static constexpr int yTickLabelsWidth = 28;

    // The room kept right of and below the layout.
    static juce::BorderSize<int> labelRoom();

    struct Frames
    {
        juce::Rectangle<int> yTickLabels;
        juce::Rectangle<int> xTickLabels;
        juce::Rectangle<int> plot;
    };
    // The frames in a view of these bounds (the layout's area and its room).
    static Frames frames(juce::Rectangle<int> bounds);

    // The plot: an optional opaque fill under its layers, which all fill it.
    // The fill and the grid never move: they lie in a backdrop, the plot's
    // lowest layer, kept as one picture until either changes.
    class Plot : public juce::Component
    {
    public:
        Plot();
        void setFill(std::optional<juce::Colour> colour);
        void paint(juce::Graphics& g) override;
        void resized() override;

        class Backdrop : public juce::Component
        {
        public:
            void setFill(std::optional<juce::Colour> colour);
            void paint(juce::Graphics& g) override;
            void resized() override;

        private:
            std::optional<juce::Colour> fill;
        };
        Backdrop& getBackdrop() noexcept { return backdrop; }

    private:
        Backdrop backdrop;
    };

    explicit AnalyzerViewSkeleton(std::optional<juce::Colour> plotFill);

    Plot& getPlot() noexcept { return plot; }
    BackgroundGrid& getGrid() noexcept { return grid; }
    YTickLabels& getYTickLabels() noexcept { return yTickLabels; }
    XTickLabels& getXTickLabels() noexcept { return xTickLabels; }

    void resized() override;

private:
    YTickLabels yTickLabels;
    XTickLabels xTickLabels;
    Plot plot;
    BackgroundGrid grid;
};

} // namespace QuarnUI::SpectrumAnalyzer
