#pragma once

#include "QuarnBasics/Sources/AudioBufferTraits.h"
#include "QuarnBasics/Sources/OptionalNumChannelsProvider.h"
#include "QuarnBasics/Sources/Utils/Publishers.h"

#include <optional>

namespace QuarnBasics
{

// A source of audio buffers, each published once when it has been read.
template <AudioBufferType Buffer> class AudioBufferProvider : public virtual OptionalNumChannelsProvider
{
public:
    using BufferType = Buffer;

    // Hz; absent without a source.
    virtual std::optional<double> sampleRate() const = 0;
    virtual AnyPublisher<Buffer> audioBufferPublisher() const = 0;
    // The buffer published last.
    virtual Buffer currentAudioBuffer() const = 0;
    // Whether the provider has a source.
    virtual bool isActive() const = 0;
};

} // namespace QuarnBasics
