#pragma once

#include "JUCEWrappers/Swift/ObjCAudioProcessorParameterWrapper.h"
#include "QuarnBasics/Sources/Utils/Publishers.h"
#include "UI_Multiband/Sources/Models/NestedObservable.h"
#include "UI_Multiband/Sources/Models/ParameterTree.h"
#include "UI_Multiband/Sources/View/TabState.h"

#include <memory>

namespace UI_Multiband
{

// The bypass and solo switches of one band. Solo has no parameter of its own:
// soloing a band mutes the two others, and the solo is read back from their mutes.
// A parameter is on only at a normalised value of exactly 1.0; the band writes
// only 0.0 and 1.0, each inside a gesture of its own parameter. Whenever one of
// its four parameters that was read reports a new value, the band announces a
// change. Message thread only.
class SoloServiceBand : public QuarnBasics::ObservableObject
{
public:
    using Parameter = JUCEWrappersSwift::ObjCAudioProcessorParameterWrapper;

    SoloServiceBand(TabState::Tab bandName, const ProcessorModel& processor);

    TabState::Tab name() const noexcept { return bandName; }
    const std::shared_ptr<Parameter>& bandMute() const { return ownMute.get(); }
    // The other bands in tree order: the lower position first.
    const std::shared_ptr<Parameter>& otherBand1Mute() const { return firstOtherMute.get(); }
    const std::shared_ptr<Parameter>& otherBand2Mute() const { return secondOtherMute.get(); }
    const std::shared_ptr<Parameter>& bandBypass() const { return ownBypass.get(); }

    void setBandMute(std::shared_ptr<Parameter> parameter) { ownMute.set(std::move(parameter)); }
    void setOtherBand1Mute(std::shared_ptr<Parameter> parameter) { firstOtherMute.set(std::move(parameter)); }
    void setOtherBand2Mute(std::shared_ptr<Parameter> parameter)
    {
        secondOtherMute.set(std::move(parameter));
    }
    void setBandBypass(std::shared_ptr<Parameter> parameter) { ownBypass.set(std::move(parameter)); }

    // Both other bands are muted; the band's own mute is not consulted.
    bool isSolo() const;
    // The band is muted and so is another band, as while another band is soloed.
    bool disableBypass() const;

    void toggleBypass();
    // Solo on mutes the other bands and unmutes this one; solo off unmutes all three.
    void toggleSolo();

    // The two other bands, in tree order.
    static std::pair<TabState::Tab, TabState::Tab> otherBands(TabState::Tab band);
    static bool isOn(const Parameter& parameter);

private:
    static std::shared_ptr<Parameter> muteOf(const ProcessorModel& processor, TabState::Tab band);
    static std::shared_ptr<Parameter> bypassOf(const ProcessorModel& processor, TabState::Tab band);

    TabState::Tab bandName;
    NestedObservable<Parameter> ownMute;
    NestedObservable<Parameter> ownBypass;
    NestedObservable<Parameter> firstOtherMute;
    NestedObservable<Parameter> secondOtherMute;
};

} // namespace UI_Multiband
