#pragma once

#include "QuarnBasics/Sources/Utils/Publishers.h"
#include "UI_Multiband/Sources/Models/ParameterTree.h"
#include "UI_Multiband/Sources/Services/SoloServiceBand.h"

#include <memory>

namespace UI_Multiband
{

// The bypass and solo switches of the three bands, one band object each. All state
// lives in the engine's parameters; the bands are made once and never replaced, so
// the service itself announces nothing after it is made. Message thread only.
class SoloService : public QuarnBasics::ObservableObject
{
public:
    explicit SoloService(std::shared_ptr<ProcessorModel> processor);

    const std::shared_ptr<ProcessorModel>& processor() const noexcept { return processorModel; }
    const std::shared_ptr<SoloServiceBand>& low() const noexcept { return lowBand; }
    const std::shared_ptr<SoloServiceBand>& mid() const noexcept { return midBand; }
    const std::shared_ptr<SoloServiceBand>& high() const noexcept { return highBand; }
    const std::shared_ptr<SoloServiceBand>& band(TabState::Tab tab) const;

private:
    std::shared_ptr<ProcessorModel> processorModel;
    std::shared_ptr<SoloServiceBand> lowBand;
    std::shared_ptr<SoloServiceBand> midBand;
    std::shared_ptr<SoloServiceBand> highBand;
};

} // namespace UI_Multiband
