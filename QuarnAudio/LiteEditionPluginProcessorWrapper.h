#pragma once

#include "JUCEWrappers/Protocols/UI_Shared/ObjCLiteEditionPluginProcessor.h"
#include "QuarnAudio/EditionPluginProcessorWrapper.h"

namespace kelvane
{

// The plug-in processor of the Lite edition (edition number 0).
using LiteEditionPluginProcessorWrapper =
    EditionPluginProcessorWrapper<UI_Shared::ObjCLiteEditionPluginProcessor, Edition::lite>;

extern template class EditionPluginProcessorWrapper<UI_Shared::ObjCLiteEditionPluginProcessor, Edition::lite>;

} // namespace kelvane
