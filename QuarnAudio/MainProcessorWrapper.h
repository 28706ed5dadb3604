#pragma once

#include "Engine/IMainProcessor.h"
#include "JUCEWrappers/Protocols/UI_Shared/ObjCMainProcessor.h"
#include "JUCEWrappers/WrapperLiveness.h"

#include <memory>

namespace kelvane
{

// The chain in use when it was made, or nothing: the interface may hold it but
// not use it. A renewal replaces the chain, so it watches the chain and hands
// out null once that chain is gone.
class MainProcessorWrapper : public virtual UI_Shared::ObjCMainProcessor
{
public:
    static std::shared_ptr<MainProcessorWrapper> create(IMainProcessor* mainProcessor);

    IMainProcessor* getInternalPtr() const noexcept { return liveness.isAvailable() ? _internal : nullptr; }

private:
    explicit MainProcessorWrapper(IMainProcessor* mainProcessor)
        : _internal(mainProcessor), liveness(mainProcessor)
    {
    }

    IMainProcessor* const _internal;
    WrapperLiveness liveness;
};

} // namespace kelvane
