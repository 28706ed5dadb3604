#pragma once

#include "JUCEWrappers/Protocols/UI_Shared/ObjCPluginProcessor.h"

namespace UI_Shared
{

// Marks the plug-in processor of the Lite edition.
class ObjCLiteEditionPluginProcessor : public virtual ObjCPluginProcessor
{
};

} // namespace UI_Shared
