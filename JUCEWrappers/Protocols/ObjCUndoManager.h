#pragma once

namespace JUCEWrappersSwift
{

// An undo manager handed back to value-tree operations; nothing to ask of it.
class ObjCUndoManager
{
public:
    virtual ~ObjCUndoManager() = default;
};

} // namespace JUCEWrappersSwift
