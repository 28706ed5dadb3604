/*
 * Builds a standard-edition engine, wraps it and checks what the wrapper reads from it: the
 * version, the edition and the four parameters with their names. Each read of the parameters
 * builds new wrappers, and each parameter gets a new listener from the callback given to the
 * wrapper. Reading past the end stops the program.
 */
#include "Engine/PluginProcessor.h"
#include "QuarnAudio/QuarnAudioObjC_ObjectFactory.h"
#include "QuarnAudio/StandardEditionPluginProcessorWrapper.h"
#include "QuarnAudio/Swift/Factory.h"
#include "UI_LiteAndStandard/Sources/PluginProcessorWrapper.h"

#include <gtest/gtest.h>

namespace UI_LiteAndStandard
{
namespace
{

TEST(LiteAndStandardProcessorWrapperTest, ReadsVersionEditionAndParametersFromTheEngine)
{
    // The shared factory is installed before any wrapper is built.
    QuarnAudioSwift::Factory::setShared(kelvane::QuarnAudioObjC_ObjectFactory::instance());
    kelvane::PluginProcessor<kelvane::Edition::standard> engine;
    int listenersMade = 0;
    PluginProcessorWrapper processor(kelvane::StandardEditionPluginProcessorWrapper::create(&engine),
                                     [&]
                                     {
                                         ++listenersMade;
                                         return kelvane::QuarnAudioObjC_ObjectFactory::instance()
                                             .makeObjCAudioProcessorParameterListener();
                                     });
    EXPECT_EQ(processor.version(), "1.14.5");
    EXPECT_EQ(processor.edition(), UI_Shared::Edition::standard);

    const PluginProcessorWrapper::Parameters parameters(processor.internalParameters());
    ASSERT_EQ(parameters.parameters.size(), 4u);
    // One read of four parameters calls the listener callback four times.
    EXPECT_EQ(listenersMade, 4) << "a new listener for every parameter of every read";
    const char* names[] = {"Ambience Gain", "Ambience Low Pass", "Ambience Delay", "Output Gain"};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(parameters.at(i)->name(), names[i]);
    // `parameterAt` is a second read, so its wrapper is a different object.
    EXPECT_NE(processor.parameterAt(0), parameters.at(0)) << "every read makes new wrappers";
    // Index 4 is one past the end, and the program stops with a message naming the missing
    // parameter.
    EXPECT_DEATH(parameters.at(4), "lacks a parameter");
}

} // namespace
} // namespace UI_LiteAndStandard
