#pragma once

#include "JUCEWrappers/Swift/Factory.h"
#include "QuarnAudio/QuarnAudioObjC_ObjectFactory.h"
#include "QuarnAudio/Swift/Factory.h"
#include "UI_Multiband/Sources/Models/ParameterTree.h"
#include "support/ListeningHost.h"
#include "support/MessageLoop.h"
#include "support/MultibandTestBench.h"

#include <gtest/gtest.h>

#include <memory>

namespace kelvane::test
{

// Installs the plug-in's own object factory, as the Multiband entry view does
// first. Derive from it first.
struct MultibandFactoryInstalled
{
    MultibandFactoryInstalled()
    {
        QuarnAudioSwift::Factory::setShared(QuarnAudioObjC_ObjectFactory::instance());
    }
    ~MultibandFactoryInstalled() { QuarnAudioSwift::Factory::reset(); }
};

// The bench without its signal, a processor model over its bridge object, and a
// host that hears every gesture and value.
struct MultibandModelTest : MultibandFactoryInstalled, ::testing::Test
{
    MultibandTestBench bench{MultibandTestBench::Options{.playSignal = false}};
    std::shared_ptr<UI_Multiband::ProcessorModel> model =
        std::make_shared<UI_Multiband::ProcessorModel>(bench.processorObject());
    ListeningHost host{bench.processor()};

    ~MultibandModelTest() override
    {
        pumpPending(); // notices posted by this test go before its processor
    }

    juce::RangedAudioParameter& mute(int band)
    {
        return bench.processor().band(band, BandParameterType::mute);
    }
    juce::RangedAudioParameter& bypass(int band)
    {
        return bench.processor().band(band, BandParameterType::bypass);
    }
};

} // namespace kelvane::test
