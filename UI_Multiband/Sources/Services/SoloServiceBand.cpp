/*
 * Reads and writes the mute and bypass parameters behind one band's switches. Each of the four
 * parameters is fetched from a band group of its own and held in a nested observable tied to
 * objectWillChange. Solo is derived from the two other bands' mutes, and both toggles write
 * through the host inside change gestures.
 */
#include "UI_Multiband/Sources/Services/SoloServiceBand.h"

#include "Platform/Precondition.h"
#include "UI_Multiband/Sources/Models/BandParameterGroup.h"

namespace UI_Multiband
{

using Tab = TabState::Tab;

// For example, mid gives {low, high}, which fills firstOtherMute and then secondOtherMute.
std::pair<Tab, Tab> SoloServiceBand::otherBands(Tab band)
{
    switch (band)
    {
    case Tab::low:
        return {Tab::mid, Tab::high};
    case Tab::mid:
        return {Tab::low, Tab::high};
    case Tab::high:
        return {Tab::low, Tab::mid};
    }
    KELVANE_PRECONDITION(false, "a band is low, mid or high");
}

bool SoloServiceBand::isOn(const Parameter& parameter)
{
    // The comparison is exact, so a value such as 0.999 counts as off.
    return parameter.normalizedValue() == 1.0f;
}

std::shared_ptr<SoloServiceBand::Parameter> SoloServiceBand::muteOf(const ProcessorModel& processor, Tab band)
{
    return BandParameterGroup::make(processor, band)->mute();
}

std::shared_ptr<SoloServiceBand::Parameter> SoloServiceBand::bypassOf(const ProcessorModel& processor,
                                                                      Tab band)
{
    return BandParameterGroup::make(processor, band)->bypass();
}

// Each wrapper comes from a band group of its own, so each has a listener of its own;
// the members are declared in the order they are fetched.
SoloServiceBand::SoloServiceBand(Tab band, const ProcessorModel& processor)
    : bandName(band), ownMute(muteOf(processor, band), objectWillChange),
      ownBypass(bypassOf(processor, band), objectWillChange),
      firstOtherMute(muteOf(processor, otherBands(band).first), objectWillChange),
      secondOtherMute(muteOf(processor, otherBands(band).second), objectWillChange)
{
}

bool SoloServiceBand::isSolo() const
{
    if (!isOn(*otherBand1Mute()))
        return false;
    return isOn(*otherBand2Mute());
}

bool SoloServiceBand::disableBypass() const
{
    if (!isOn(*bandMute()))
        return false;
    if (isOn(*otherBand1Mute()))
        return true;
    return isOn(*otherBand2Mute());
}

void SoloServiceBand::toggleBypass()
{
    const auto bypass = bandBypass();
    bypass->beginChangeGesture();
    // The new value follows from the current one, so a value strictly between 0 and 1 reads as off
    // and becomes 1.0.
    bypass->setValueNotifyingHost(isOn(*bypass) ? 0.0f : 1.0f);
    bypass->endChangeGesture();
}

void SoloServiceBand::toggleSolo()
{
    // Read before any write, because after the first other mute changes isSolo would report a
    // half-changed state.
    const bool wasSolo = isSolo();
    // Held for the whole toggle: an announcement on the way may replace a property.
    const auto own = bandMute();
    const auto first = otherBand1Mute();
    const auto second = otherBand2Mute();

    // All three gestures open before any value moves and close only after all three are set, so
    // the writes fall inside overlapping gestures.
    own->beginChangeGesture();
    first->beginChangeGesture();
    second->beginChangeGesture();

    own->setValueNotifyingHost(0.0f);
    const auto others = wasSolo ? 0.0f : 1.0f;
    first->setValueNotifyingHost(others);
    second->setValueNotifyingHost(others);

    own->endChangeGesture();
    first->endChangeGesture();
    second->endChangeGesture();
}

} // namespace UI_Multiband
