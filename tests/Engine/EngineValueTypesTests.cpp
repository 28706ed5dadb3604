/*
 * Checks the engine's small value types. Channel lists must compare by both length and element
 * order, and each enum must agree with its string table on numeric values and spellings. Each test
 * builds its expected data inline and compares it with the library's constants, so a renamed or
 * reordered enumerator or string fails here.
 */
#include "Engine/ChannelInfoList.h"
#include "Engine/Edition.h"
#include "Engine/LiteAndStandardEditionParameterType.h"
#include "Engine/MultibandEditionParameterTypes.h"
#include "Engine/Visualizer.h"

#include <gtest/gtest.h>

namespace
{

using kelvane::ChannelInfo;
using kelvane::ChannelInfoList;

TEST(ChannelInfoListTest, EqualityNeedsSameLengthAndOrder)
{
    // The two lists hold the same flags in a different order, so they differ only in where the LFE
    // channel sits.
    const ChannelInfoList lfeLast{{false}, {false}, {true}};
    const ChannelInfoList lfeFirst{{true}, {false}, {false}};

    EXPECT_EQ(lfeLast, (ChannelInfoList{{false}, {false}, {true}}));
    EXPECT_NE(lfeLast, lfeFirst);
    // A prefix is still unequal, so equality needs the same length too. Two empty lists compare
    // equal, but an empty list does not equal a one-element list.
    EXPECT_NE(lfeLast, (ChannelInfoList{{false}, {false}}));
    EXPECT_EQ(ChannelInfoList{}, ChannelInfoList{});
    EXPECT_NE(ChannelInfoList{}, (ChannelInfoList{{false}}));
    // A default-constructed ChannelInfo is a full-range channel.
    EXPECT_FALSE(ChannelInfo{}.isLFE);
}

// One row per enumerator: its value cast to int, a reference to the library's string constant, and
// the spelling that constant must have.
struct TableCase
{
    int value;
    const juce::String& text;
    const char* expected;
};

TEST(StringTablesTest, EnumeratorsHaveTheirValuesAndTexts)
{
    using namespace kelvane;
    const TableCase cases[] = {
        {static_cast<int>(Edition::lite), EditionString::lite, "lite"},
        {static_cast<int>(Edition::standard), EditionString::standard, "standard"},
        {static_cast<int>(Edition::multiband), EditionString::multiband, "multiband"},
        {static_cast<int>(LiteAndStandardEditionParameterType::ambienceGain),
         LiteAndStandardEditionParameterTypeString::ambienceGain, "ambienceGain"},
        {static_cast<int>(LiteAndStandardEditionParameterType::ambienceLowPass),
         LiteAndStandardEditionParameterTypeString::ambienceLowPass, "ambienceLowPass"},
        {static_cast<int>(LiteAndStandardEditionParameterType::ambienceDelay),
         LiteAndStandardEditionParameterTypeString::ambienceDelay, "ambienceDelay"},
        {static_cast<int>(LiteAndStandardEditionParameterType::outputGain),
         LiteAndStandardEditionParameterTypeString::outputGain, "outputGain"},
        {static_cast<int>(Visualizer::soundField), VisualizerString::soundField, "soundField"},
        {static_cast<int>(Visualizer::level), VisualizerString::level, "level"},
    };
    // Matched to cases by index. Each enum counts up from zero in declaration order, so Edition
    // runs 0 to 2, the parameter type 0 to 3 and Visualizer 0 to 1.
    const int expectedValues[] = {0, 1, 2, 0, 1, 2, 3, 0, 1};

    for (size_t i = 0; i < std::size(cases); ++i)
    {
        // Streaming the expected spelling into the failure message names the row that broke.
        EXPECT_EQ(cases[i].value, expectedValues[i]) << cases[i].expected;
        EXPECT_EQ(cases[i].text, juce::String(cases[i].expected));
    }
}

TEST(StringTablesTest, MultibandVocabularyInOrder)
{
    using namespace kelvane;
    const juce::StringArray band{BandParameterTypeString::bypass,       BandParameterTypeString::mute,
                                 BandParameterTypeString::gain,         BandParameterTypeString::ambienceGain,
                                 BandParameterTypeString::ambienceDelay, BandParameterTypeString::delayTime,
                                 BandParameterTypeString::output};
    // Joining with commas checks the spelling and order of all seven band names in one comparison.
    EXPECT_EQ(band.joinIntoString(","), "bypass,mute,gain,ambienceGain,ambienceDelay,delayTime,output");

    const juce::StringArray global{GlobalParameterTypeString::inputGain, GlobalParameterTypeString::outputGain,
                                   GlobalParameterTypeString::lowMidFreq, GlobalParameterTypeString::midHighFreq};
    EXPECT_EQ(global.joinIntoString(","), "inputGain,outputGain,lowMidFreq,midHighFreq");

    const juce::StringArray groups{MultibandEditionParameterGroupString::global,
                                   MultibandEditionParameterGroupString::lowBand,
                                   MultibandEditionParameterGroupString::midBand,
                                   MultibandEditionParameterGroupString::highBand};
    EXPECT_EQ(groups.joinIntoString(","), "global,lowBand,midBand,highBand");
}

} // namespace
