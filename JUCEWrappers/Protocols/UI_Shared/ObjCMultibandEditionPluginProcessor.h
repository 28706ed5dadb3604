#pragma once

#include "JUCEWrappers/Protocols/UI_Shared/ObjCPluginProcessor.h"

namespace UI_Shared
{

// Marks the plug-in processor of the Multiband edition.
class ObjCMultibandEditionPluginProcessor : public virtual ObjCPluginProcessor
{
};

} // namespace UI_Shared
