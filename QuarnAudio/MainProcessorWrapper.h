#pragma once

#include "JUCEWrappers/Protocols/UI_Shared/ObjCMainProcessor.h"

#include <memory>

namespace kelvane
{

class IMainProcessor;

// The chain in use when it was made, or nothing: the interface may hold it but
// not use it.
class MainProcessorWrapper : public virtual UI_Shared::ObjCMainProcessor
{
public:
    static std::shared_ptr<MainProcessorWrapper> create(IMainProcessor* mainProcessor);

    IMainProcessor* getInternalPtr() const noexcept { return _internal; }

private:
    explicit MainProcessorWrapper(IMainProcessor* mainProcessor) : _internal(mainProcessor) {}

    IMainProcessor* const _internal;
};

} // namespace kelvane
