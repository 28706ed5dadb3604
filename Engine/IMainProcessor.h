#pragma once

#include "Engine/ProcessorBase.h"

namespace kelvane
{

// A processing chain as the plug-in processor sees it: an ordinary processor,
// driven by prepare, process and release, built for one bus layout.
class IMainProcessor : public ProcessorBase
{
public:
    using ProcessorBase::ProcessorBase;
};

} // namespace kelvane
