#pragma once

#include <functional>
#include <memory>

namespace JUCEWrappersSwift
{

class ObjCChangeBroadcaster;

// Carries an engine object's change messages to a closure. Without a closure,
// change messages are ignored.
class ObjCChangeListener
{
public:
    using ChangeListenerCallback = std::function<void(std::shared_ptr<ObjCChangeBroadcaster> broadcaster)>;

    virtual ~ObjCChangeListener() = default;

    virtual ChangeListenerCallback changeListenerCallback() = 0;
    virtual void setChangeListenerCallback(ChangeListenerCallback callback) = 0;
};

} // namespace JUCEWrappersSwift
