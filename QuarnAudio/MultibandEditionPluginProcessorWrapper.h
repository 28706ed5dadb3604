#pragma once

#include "JUCEWrappers/Protocols/UI_Shared/ObjCMultibandEditionPluginProcessor.h"
#include "QuarnAudio/EditionPluginProcessorWrapper.h"

namespace kelvane
{

// The plug-in processor of the Multiband edition (edition number 2).
using MultibandEditionPluginProcessorWrapper =
    EditionPluginProcessorWrapper<UI_Shared::ObjCMultibandEditionPluginProcessor, Edition::multiband>;

extern template class EditionPluginProcessorWrapper<UI_Shared::ObjCMultibandEditionPluginProcessor,
                                                    Edition::multiband>;

} // namespace kelvane
