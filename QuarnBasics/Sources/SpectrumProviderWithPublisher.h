#pragma once

#include "QuarnBasics/Sources/SpectrumProvider.h"
#include "QuarnBasics/Sources/Utils/Publishers.h"

namespace QuarnBasics
{

// A spectrum provider that also announces each new spectrum frame.
template <AudioBufferType Buffer>
class SpectrumProviderWithPublisher : public virtual SpectrumProvider<Buffer>
{
public:
    virtual AnyPublisher<Buffer> spectrumPublisher() const = 0;
};

} // namespace QuarnBasics
