#pragma once

#include "EngineBackedBridge.h"

#include "QuarnAudio/Swift/Factory.h"

namespace kelvane::test
{

// Installs a factory with engine-backed analysers in the audio slot (which also
// fills the framework slot), as the entry view does first. Derive from it first.
struct AudioFactoryInstalled
{
    AudioFactoryInstalled() { QuarnAudioSwift::Factory::setShared(factory); }
    ~AudioFactoryInstalled() { QuarnAudioSwift::Factory::reset(); }

    EngineAudioFactory factory;
};

} // namespace kelvane::test
