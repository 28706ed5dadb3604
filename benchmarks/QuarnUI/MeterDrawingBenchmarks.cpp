/*
 * Times whole frames of the meter and spectrum views, drawn in software into an image the size of
 * the window. Each benchmark puts its views under an opaque Backdrop and runs three warm-up
 * frames. Each iteration then moves its data source on and calls measuredFrame, which runs every
 * drawing view's drawFrame and then paints the whole component tree. MovingLevels and
 * MovingSpectrum change their values on each step. FrameSource turns the spectrum into linear
 * frames and pushes them through a subject, which the peak-hold view receives when the message
 * loop runs.
 */
#include "QuarnUI/Sources/View/LevelMeter/IndicatorView.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/SpectrumAnalyzerViewWithPeakHold.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/SpectrumPath.h"

#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <memory>
#include <vector>

// One frame of a drawing view as the window sees it: the draw clock's tick
// (buffer update, rasterising) and the paint that screens the frame over its
// backdrop, into an image of the window's size.
namespace
{

using namespace QuarnUI;

// Channel i reads base + 6 sin(phase + i), so channels differ from one another and every step
// moves all of them. For example, at phase 0 channel 0's peak is -6 dB and channel 1's is about
// -0.95 dB.
class MovingLevels : public QuarnBasics::LevelsProvider
{
public:
    explicit MovingLevels(std::size_t numChannels) : n(numChannels) {}
    std::vector<float> peaksDB() const override { return levels(-6.0f); }
    std::vector<float> rmsDB() const override { return levels(-14.0f); }
    std::vector<float> peakHoldsDB() const override { return levels(-2.0f); }
    void step() { phase += 0.1f; }

private:
    // Builds a fresh vector on each call, so every read by a meter also pays for n sine
    // evaluations.
    std::vector<float> levels(float base) const
    {
        std::vector<float> result(n);
        for (std::size_t i = 0; i < n; ++i)
            result[i] = base + 6.0f * std::sin(phase + static_cast<float>(i));
        return result;
    }
    std::size_t n;
    float phase = 0.0f;
};

// What a benchmark measures: each drawing view's frame, then the window's
// paint.
void frame(const std::vector<MetalView*>& views, juce::Component& window, juce::Image& screen)
{
    // drawFrame runs before the paint, so the paint shows what this frame drew.
    for (auto* view : views)
        view->drawFrame();
    juce::Graphics g(screen);
    // false keeps each component's alpha level applied, as a window's paint would.
    window.paintEntireComponent(g, false);
    benchmark::DoNotOptimize(screen.getPixelData());
}

// Kept out of line, so instruction counts can be taken for it alone
// (callgrind --toggle-collect='*measuredFrame*').
[[gnu::noinline]] void measuredFrame(const std::vector<MetalView*>& views, juce::Component& window,
                                     juce::Image& screen)
{
    frame(views, window, screen);
}

// The pictures a window keeps between frames are made by its first ones.
void firstFrames(const std::vector<MetalView*>& views, juce::Component& window, juce::Image& screen)
{
    for (int i = 0; i < 3; ++i)
        frame(views, window, screen);
}

class Backdrop : public juce::Component
{
public:
    // Opaque, so nothing behind it needs painting. Its fill is the backdrop every frame is
    // screened over.
    Backdrop() { setOpaque(true); }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xff191919)); }
};

// Input and output meters side by side, filling the window.
void BM_LevelMeterPair(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const auto numChannels = static_cast<std::size_t>(state.range(2));
    Backdrop window;
    window.setSize(width, height);
    std::vector<std::shared_ptr<MovingLevels>> providers;
    std::vector<std::unique_ptr<LevelMeter::IndicatorView>> meters;
    for (int i = 0; i < 2; ++i)
    {
        providers.push_back(std::make_shared<MovingLevels>(numChannels));
        meters.push_back(std::make_unique<LevelMeter::IndicatorView>(
            LevelMeter::IndicatorView::Props{providers.back(), static_cast<std::int64_t>(numChannels)}));
        window.addAndMakeVisible(*meters.back());
        // Each meter takes half the width. For width 700, meter 0 spans x 0 to 349 and meter 1
        // spans x 350 to 699.
        meters.back()->setBounds(i * width / 2, 0, width / 2, height);
    }
    const std::vector<MetalView*> views{&meters[0]->getDrawingView(), &meters[1]->getDrawingView()};
    juce::Image screen(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    firstFrames(views, window, screen);
    for (auto _ : state)
    {
        // The steps run inside the timed loop, but they only advance a phase. The level values are
        // computed when the meters read them.
        for (auto& provider : providers)
            provider->step();
        measuredFrame(views, window, screen);
    }
}

// A moving spectrum: a falling slope with a peak and ripple, 4097 bins.
class MovingSpectrum : public SpectrumAnalyzer::SpectrumProvider
{
public:
    // Wraps the single bin vector in an outer vector, giving one inner list of 4097 decibel
    // values.
    std::vector<std::vector<float>> readSpectrum() const override { return {bins}; }
    QuarnBasics::Int binSize() const override { return numBins; }
    QuarnBasics::Int numChannels() const override { return 2; }
    std::optional<double> sampleRate() const override { return 48000.0; }
    bool isActive() const override { return true; }

    void step()
    {
        phase += 0.1f;
        for (std::size_t i = 0; i < bins.size(); ++i)
        {
            // Bin i maps linearly onto 0 to 24000 Hz. The slope gives -30 dB at 0 Hz, -40 dB at
            // 100 Hz and about -109 dB at 24000 Hz (log2 241 is about 7.91), with a ripple of ±4
            // dB on top.
            const float f = static_cast<float>(i) * 24000.0f / static_cast<float>(numBins - 1);
            bins[i] = -30.0f - 10.0f * std::log2(1.0f + f / 100.0f) +
                      4.0f * std::sin(phase + 0.7f * static_cast<float>(i));
        }
    }

    static constexpr QuarnBasics::Int numBins = 4097;
    std::vector<float> bins = std::vector<float>(numBins, -60.0f);
    float phase = 0.0f;
};

void BM_SpectrumPath(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    // The third argument picks the draw mode by its integer value, which is 0 or 1 in the
    // registrations below.
    const auto mode = static_cast<SpectrumAnalyzerDrawMode>(state.range(2));
    Backdrop window;
    window.setSize(width, height);
    auto provider = std::make_shared<MovingSpectrum>();
    SpectrumAnalyzer::SpectrumPath path({provider, mode, {}, {}});
    window.addAndMakeVisible(path);
    path.setBounds(window.getLocalBounds());
    juce::Image screen(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    provider->step();
    firstFrames({&path.getDrawingView()}, window, screen);
    for (auto _ : state)
    {
        // This step refills all 4097 bins with a log and a sine each, and it is kept out of the
        // timing so that only drawing and painting are measured.
        state.PauseTiming();
        provider->step();
        state.ResumeTiming();
        measuredFrame({&path.getDrawingView()}, window, screen);
    }
}

// The analyser's frames as the spectrum kernels receive them.
class FrameSource : public QuarnBasics::SpectrumProviderWithPublisher<SpectrumFrame>
{
public:
    // Returns the bins in decibels directly, while step publishes them as linear values.
    SpectrumFrame readSpectrum() const override { return {source.bins}; }
    QuarnBasics::Int binSize() const override { return MovingSpectrum::numBins; }
    QuarnBasics::Int numChannels() const override { return 1; }
    std::optional<double> sampleRate() const override { return 48000.0; }
    bool isActive() const override { return true; }
    QuarnBasics::AnyPublisher<SpectrumFrame> spectrumPublisher() const override
    {
        return frames.eraseToAnyPublisher();
    }

    void step()
    {
        source.step();
        SpectrumFrame frame{source.bins};
        for (auto& db : frame[0])
            db = std::pow(10.0f, db / 20.0f);
        // Each step publishes exactly one new frame to whatever subscribed through
        // spectrumPublisher.
        frames.send(frame);
    }

    MovingSpectrum source;
    QuarnBasics::PassthroughSubject<SpectrumFrame> frames;
};

// The whole peak-hold view: labels, grid, the live curve and the held line.
void BM_PeakHoldView(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    auto source = std::make_shared<FrameSource>();
    SpectrumAnalyzer::SpectrumAnalyzerViewWithPeakHold<FrameSource> view(source);
    view.setSize(width, height);
    juce::Image screen(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    source->step();
    // Lets any messages queued after the first frame was sent be dispatched, for up to 1 ms,
    // before the warm-up frames are drawn.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    firstFrames({&view.getLivePath()->getDrawingView(), &view.getHoldPath()->getDrawingView()}, view, screen);
    for (auto _ : state)
    {
        state.PauseTiming();
        source->step();
        // The step and the dispatch both run while timing is paused, so the measurement covers
        // only the views' drawing and the paint.
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
        state.ResumeTiming();
        measuredFrame({&view.getLivePath()->getDrawingView(), &view.getHoldPath()->getDrawingView()}, view,
                      screen);
    }
}

} // namespace

BENCHMARK(BM_PeakHoldView)
    ->ArgNames({"w", "h"})
    ->Args({700, 450})
    ->Args({1000, 600})
    ->Unit(benchmark::kMillisecond);

// Four runs: two window sizes, each with draw modes 0 and 1.
BENCHMARK(BM_SpectrumPath)
    ->ArgNames({"w", "h", "line"})
    ->Args({700, 450, 0})
    ->Args({700, 450, 1})
    ->Args({1000, 600, 0})
    ->Args({1000, 600, 1})
    ->Unit(benchmark::kMillisecond);

// Four runs: two window sizes, each with 2 and 12 channels per meter.
BENCHMARK(BM_LevelMeterPair)
    ->ArgNames({"w", "h", "channels"})
    ->Args({700, 450, 2})
    ->Args({700, 450, 12})
    ->Args({1000, 600, 2})
    ->Args({1000, 600, 12})
    ->Unit(benchmark::kMillisecond);
