#pragma once

#include <memory>

namespace JUCEWrappersSwift
{

class ObjCChangeListener;

// An engine object that sends change messages.
class ObjCChangeBroadcaster
{
public:
    virtual ~ObjCChangeBroadcaster() = default;

    virtual void addChangeListener(std::shared_ptr<ObjCChangeListener> listener) = 0;

    // Acts only on the message thread.
    virtual void removeChangeListener(std::shared_ptr<ObjCChangeListener> listener) = 0;
};

} // namespace JUCEWrappersSwift
