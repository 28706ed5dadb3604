#pragma once

#include "Engine/IPluginEditor.h"
#include "JUCEWrappers/Protocols/UI_Shared/ObjCPluginEditor.h"
#include "JUCEWrappers/WrapperLiveness.h"

#include <memory>

namespace kelvane
{

// The plug-in's editor, so that an entry view learns when it goes. It watches
// the editor's broadcaster: once the editor is gone, adding does nothing.
class PluginEditorWrapper : public virtual UI_Shared::ObjCPluginEditor
{
public:
    // Null for a missing editor.
    static std::shared_ptr<PluginEditorWrapper> create(IPluginEditor* editor);

    void
    addDestructionListener(std::shared_ptr<JUCEWrappersSwift::ObjCDestructionListener> listener) override;

    IPluginEditor* getInternalPtr() const noexcept { return _internal; }

private:
    explicit PluginEditorWrapper(IPluginEditor* editor);

    IPluginEditor* const _internal;
    WrapperLiveness liveness;
};

} // namespace kelvane
