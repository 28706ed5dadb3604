/*
 * Builds one band's parameter group. make() fetches the band group's wrappers through
 * ParameterTree. checked() validates them before any role member is built from them. The
 * constructor then gives each gain and delay role a new float wrapper, while bypass, mute and
 * output keep the generic wrappers. Every role is bound to this group's objectWillChange.
 */
#include "UI_Multiband/Sources/Models/BandParameterGroup.h"

#include "Platform/Precondition.h"

namespace UI_Multiband
{

namespace PT = ParameterTree;

const std::vector<std::shared_ptr<BandParameterGroup::Parameter>>&
BandParameterGroup::checked(const std::vector<std::shared_ptr<Parameter>>& bandParameters)
{
    // Only a lower bound: a group with more than seven parameters is accepted, and the extra ones
    // stay in `all` without a role.
    KELVANE_PRECONDITION(bandParameters.size() >= static_cast<std::size_t>(PT::numBandParameters),
                         "a Multiband band group has seven parameters");
    for (const auto& parameter : bandParameters)
        KELVANE_PRECONDITION(parameter != nullptr, "a band group's parameters all exist");
    return bandParameters;
}

std::shared_ptr<BandParameterGroup::FloatParameter>
BandParameterGroup::floatForm(const std::shared_ptr<Parameter>& parameter)
{
    // A second wrapper over the same engine parameter, with a listener of its own.
    return FloatParameter::create(*parameter);
}

// Members are initialised in declaration order, and `all` is declared first, so it is filled from
// checked() before the role members index into it.
BandParameterGroup::BandParameterGroup(std::vector<std::shared_ptr<Parameter>> bandParameters)
    : all(checked(bandParameters)), bypassParameter(all[PT::bypass], objectWillChange),
      muteParameter(all[PT::mute], objectWillChange),
      gainParameter(floatForm(all[PT::gain]), objectWillChange),
      ambienceGainParameter(floatForm(all[PT::ambienceGain]), objectWillChange),
      ambienceDelayParameter(floatForm(all[PT::ambienceDelay]), objectWillChange),
      delayTimeParameter(floatForm(all[PT::delayTime]), objectWillChange),
      outputParameter(all[PT::output], objectWillChange)
{
}

std::shared_ptr<BandParameterGroup> BandParameterGroup::make(const ProcessorModel& processor,
                                                             TabState::Tab band)
{
    return std::make_shared<BandParameterGroup>(
        PT::groupParameters(processor, TabState::parameterTreePosition(band)));
}

} // namespace UI_Multiband
