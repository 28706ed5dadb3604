#pragma once

#include "JUCEWrappers/Protocols/UI_Shared/ObjCPluginProcessor.h"

namespace UI_Shared
{

// Marks the plug-in processor of the Standard edition.
class ObjCStandardEditionPluginProcessor : public virtual ObjCPluginProcessor
{
};

} // namespace UI_Shared
