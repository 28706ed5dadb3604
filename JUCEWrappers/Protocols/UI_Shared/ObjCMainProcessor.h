#pragma once

namespace UI_Shared
{

// The engine's current processing chain: the interface may hold it, not use it.
class ObjCMainProcessor
{
public:
    virtual ~ObjCMainProcessor() = default;
};

} // namespace UI_Shared
