// A small JACK client for the real-host test: it feeds a sine into every audio
// input of a client under test, listens to every audio output, and reports
// whether audio came back finite and non-silent. It listens until a second of
// audio has come back, or at most the given number of seconds.
// With "left" after the seconds, the sine (440 Hz) goes into the first input
// only, and the probe listens for two seconds and prints each output's level
// over the second one, when the plug-in's glides are over.

#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace
{

constexpr int kChannels = 2;

struct Probe
{
    jack_client_t* client = nullptr;
    jack_port_t* outputs[kChannels]{};
    jack_port_t* inputs[kChannels]{};
    double phase = 0.0;
    double phaseStep = 0.0;
    bool leftOnly = false;
    long warmUpFrames = 0; // not counted in the per-output levels
    long framesHeard = 0;  // by the process thread only
    std::atomic<double> outputSumOfSquares[kChannels]{};
    std::atomic<long> outputFramesCounted{0};
    std::atomic<double> sumOfSquares{0.0};
    std::atomic<long> samplesHeard{0};
    std::atomic<bool> nonFinite{false};
};

int process(jack_nframes_t frames, void* arg)
{
    auto& probe = *static_cast<Probe*>(arg);
    for (int ch = 0; ch < kChannels; ++ch)
    {
        auto* out = static_cast<float*>(jack_port_get_buffer(probe.outputs[ch], frames));
        double phase = probe.phase;
        for (jack_nframes_t i = 0; i < frames; ++i)
        {
            out[i] = probe.leftOnly && ch > 0 ? 0.0f : static_cast<float>(0.25 * std::sin(phase + ch * 0.5));
            phase += probe.phaseStep;
        }
    }
    probe.phase = std::fmod(probe.phase + probe.phaseStep * frames, 2.0 * M_PI);

    double sum = 0.0;
    const bool counted = probe.framesHeard >= probe.warmUpFrames;
    for (int ch = 0; ch < kChannels; ++ch)
    {
        const auto* in = static_cast<const float*>(jack_port_get_buffer(probe.inputs[ch], frames));
        double channelSum = 0.0;
        for (jack_nframes_t i = 0; i < frames; ++i)
        {
            if (!std::isfinite(in[i]))
                probe.nonFinite = true;
            channelSum += static_cast<double>(in[i]) * in[i];
        }
        sum += channelSum;
        if (counted)
            probe.outputSumOfSquares[ch] = probe.outputSumOfSquares[ch] + channelSum;
    }
    probe.framesHeard += frames;
    if (counted)
        probe.outputFramesCounted += frames;
    probe.sumOfSquares = probe.sumOfSquares + sum;
    probe.samplesHeard += static_cast<long>(frames) * kChannels;
    return 0;
}

std::vector<std::string> portsOf(jack_client_t* client, const std::string& owner, unsigned long flags)
{
    std::vector<std::string> names;
    const char** ports = jack_get_ports(client, (owner + ":").c_str(), JACK_DEFAULT_AUDIO_TYPE, flags);
    if (ports != nullptr)
    {
        for (int i = 0; ports[i] != nullptr; ++i)
            names.emplace_back(ports[i]);
        jack_free(ports);
    }
    return names;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4 || (argc > 4 && std::string(argv[4]) != "left"))
    {
        std::fprintf(stderr, "usage: %s SERVER CLIENT MAX-SECONDS [left]\n", argv[0]);
        return 2;
    }
    const std::string server = argv[1], target = argv[2];
    const double seconds = std::atof(argv[3]);

    Probe probe;
    probe.leftOnly = argc > 4;
    jack_status_t status{};
    probe.client = jack_client_open("kelvane_probe", JackServerName, &status, server.c_str());
    if (probe.client == nullptr)
    {
        std::fprintf(stderr, "probe: cannot reach JACK server %s\n", server.c_str());
        return 1;
    }
    const auto rate = static_cast<long>(jack_get_sample_rate(probe.client));
    probe.phaseStep = 2.0 * M_PI * (probe.leftOnly ? 440.0 : 1000.0) / static_cast<double>(rate);
    probe.warmUpFrames = probe.leftOnly ? rate : 0;
    for (int ch = 0; ch < kChannels; ++ch)
    {
        const auto n = std::to_string(ch + 1);
        probe.outputs[ch] = jack_port_register(probe.client, ("out_" + n).c_str(), JACK_DEFAULT_AUDIO_TYPE,
                                               JackPortIsOutput, 0);
        probe.inputs[ch] = jack_port_register(probe.client, ("in_" + n).c_str(), JACK_DEFAULT_AUDIO_TYPE,
                                              JackPortIsInput, 0);
    }
    jack_set_process_callback(probe.client, process, &probe);
    if (jack_activate(probe.client) != 0)
        return 1;

    // The client may still be registering its ports (a host shows its first
    // port before its audio ports): looked for again until the deadline.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    auto targetInputs = portsOf(probe.client, target, JackPortIsInput);
    auto targetOutputs = portsOf(probe.client, target, JackPortIsOutput);
    while ((targetInputs.size() < kChannels || targetOutputs.size() < kChannels) &&
           std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        targetInputs = portsOf(probe.client, target, JackPortIsInput);
        targetOutputs = portsOf(probe.client, target, JackPortIsOutput);
    }
    if (targetInputs.size() < kChannels || targetOutputs.size() < kChannels)
    {
        std::fprintf(stderr, "probe: %s has %zu audio inputs and %zu audio outputs\n", target.c_str(),
                     targetInputs.size(), targetOutputs.size());
        return 1;
    }
    for (int ch = 0; ch < kChannels; ++ch)
    {
        jack_connect(probe.client, jack_port_name(probe.outputs[ch]), targetInputs[ch].c_str());
        jack_connect(probe.client, targetOutputs[ch].c_str(), jack_port_name(probe.inputs[ch]));
    }

    const auto enough = rate * kChannels * (probe.leftOnly ? 2 : 1);
    while (probe.samplesHeard.load() < enough && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    jack_deactivate(probe.client);
    jack_client_close(probe.client);

    const long heard = probe.samplesHeard;
    const double rms = heard > 0 ? std::sqrt(probe.sumOfSquares / heard) : 0.0;
    std::printf("probe: heard %ld samples, rms %.6f, non-finite %s\n", heard, rms, probe.nonFinite ? "yes" : "no");
    const long counted = probe.outputFramesCounted;
    for (int ch = 0; probe.leftOnly && ch < kChannels; ++ch)
    {
        const double level = counted > 0 ? std::sqrt(probe.outputSumOfSquares[ch] / counted) : 0.0;
        std::printf("level %d %.1f dBFS\n", ch + 1, 20.0 * std::log10(std::max(level, 1.0e-9)));
    }
    if (probe.leftOnly)
        return counted > 0 && !probe.nonFinite ? 0 : 1;
    return (heard > 0 && rms > 0.01 && !probe.nonFinite) ? 0 : 1;
}
