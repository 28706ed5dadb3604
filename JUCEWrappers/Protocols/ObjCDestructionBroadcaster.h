#pragma once

#include <memory>

namespace JUCEWrappersSwift
{

class ObjCDestructionListener;

// An engine object that tells its listeners when it is destroyed.
class ObjCDestructionBroadcaster
{
public:
    virtual ~ObjCDestructionBroadcaster() = default;

    // Null listeners and duplicates are ignored.
    virtual void addDestructionListener(std::shared_ptr<ObjCDestructionListener> listener) = 0;

    // Acts only on the message thread, and only while the engine object lives.
    virtual void removeDestructionListener(std::shared_ptr<ObjCDestructionListener> listener) = 0;
};

} // namespace JUCEWrappersSwift
