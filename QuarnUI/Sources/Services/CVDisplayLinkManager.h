#pragma once

#include "Platform/DisplayLink.h"

#include <functional>
#include <memory>

namespace QuarnUI
{

// Calls one stored function once per display refresh, on the display link's own
// thread, from creation until release. It cannot be paused or restarted; when no
// link can be made it stays inert and never calls back.
//
// Release stops the link first and waits for a running call to return, so the
// link never calls into a freed manager.
class CVDisplayLinkManager
{
public:
    using Callback = std::function<void()>;
    // Makes the link (tests hand in one they tick by hand); may return null.
    using LinkFactory = std::function<std::unique_ptr<kelvane::DisplayLink>()>;

    explicit CVDisplayLinkManager(
        Callback callback, const LinkFactory& makeLink = kelvane::DisplayLink::createWithActiveDisplays);
    ~CVDisplayLinkManager();

    CVDisplayLinkManager(const CVDisplayLinkManager&) = delete;
    CVDisplayLinkManager& operator=(const CVDisplayLinkManager&) = delete;

    bool hasDisplayLink() const noexcept { return displayLink != nullptr; }

    // The output handler registered with the link: calls the manager's callback,
    // or answers the general error without a context.
    static int displayLinkOutputCallback(kelvane::DisplayLink& link, double now, double outputTime,
                                         void* context);

private:
    Callback callback;
    std::unique_ptr<kelvane::DisplayLink> displayLink;
};

} // namespace QuarnUI
