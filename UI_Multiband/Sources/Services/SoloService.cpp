/*
 * Makes one band object per tab over a single processor and hands them out by tab; the processor
 * is checked before the first band reads it.
 */
#include "UI_Multiband/Sources/Services/SoloService.h"

#include "Platform/Precondition.h"

namespace UI_Multiband
{

namespace
{
const ProcessorModel& checked(const std::shared_ptr<ProcessorModel>& processor)
{
    KELVANE_PRECONDITION(processor != nullptr, "the solo service needs the Multiband processor");
    return *processor;
}
} // namespace

// Only the low band goes through checked. Members are built in declaration order, so
// processorModel is set and tested before midBand and highBand dereference it.
SoloService::SoloService(std::shared_ptr<ProcessorModel> processor)
    : processorModel(std::move(processor)),
      lowBand(std::make_shared<SoloServiceBand>(TabState::Tab::low, checked(processorModel))),
      midBand(std::make_shared<SoloServiceBand>(TabState::Tab::mid, *processorModel)),
      highBand(std::make_shared<SoloServiceBand>(TabState::Tab::high, *processorModel))
{
}

const std::shared_ptr<SoloServiceBand>& SoloService::band(TabState::Tab tab) const
{
    switch (tab)
    {
    case TabState::Tab::low:
        return lowBand;
    case TabState::Tab::mid:
        return midBand;
    case TabState::Tab::high:
        return highBand;
    }
    // Reached only for a value outside the three enumerators, because the switch returns for each
    // of them.
    KELVANE_PRECONDITION(false, "a band is low, mid or high");
}

} // namespace UI_Multiband
