#pragma once

#include "JUCEWrappers/Protocols/UI_Shared/ObjCStandardEditionPluginProcessor.h"
#include "QuarnAudio/EditionPluginProcessorWrapper.h"

namespace kelvane
{

// The plug-in processor of the Standard edition (edition number 1).
using StandardEditionPluginProcessorWrapper =
    EditionPluginProcessorWrapper<UI_Shared::ObjCStandardEditionPluginProcessor, Edition::standard>;

extern template class EditionPluginProcessorWrapper<UI_Shared::ObjCStandardEditionPluginProcessor,
                                                    Edition::standard>;

} // namespace kelvane
