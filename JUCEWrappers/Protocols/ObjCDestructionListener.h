#pragma once

#include <functional>

namespace JUCEWrappersSwift
{

// Told, synchronously on the destroying thread, that a watched engine object
// is going.
class ObjCDestructionListener
{
public:
    using Callback = std::function<void()>;

    virtual ~ObjCDestructionListener() = default;

    virtual Callback callback() = 0;
    virtual void setCallback(Callback callback) = 0;
};

} // namespace JUCEWrappersSwift
