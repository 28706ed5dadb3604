#pragma once

#include "QuarnBasics/Sources/AudioBufferTraits.h"

#include <optional>

namespace QuarnBasics
{

// Spectra as buffers whose channels hold bins: element k of a channel is bin k.
template <AudioBufferType Buffer> class SpectrumProvider
{
public:
    using BufferType = Buffer;

    virtual ~SpectrumProvider() = default;

    // The latest spectrum.
    virtual Buffer readSpectrum() const = 0;
    // Bins per channel.
    virtual Int binSize() const = 0;
    virtual Int numChannels() const = 0;
    // Hz; may be absent.
    virtual std::optional<double> sampleRate() const = 0;
    virtual bool isActive() const = 0;
};

} // namespace QuarnBasics
