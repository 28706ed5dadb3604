#pragma once

#include <memory>

namespace JUCEWrappersSwift
{
class ObjCDestructionListener;
} // namespace JUCEWrappersSwift

namespace UI_Shared
{

// The engine's editor, so that an entry view learns when it is destroyed.
class ObjCPluginEditor
{
public:
    virtual ~ObjCPluginEditor() = default;

    // Null listeners and duplicates are ignored.
    virtual void
    addDestructionListener(std::shared_ptr<JUCEWrappersSwift::ObjCDestructionListener> listener) = 0;
};

} // namespace UI_Shared
