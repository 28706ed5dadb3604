/*
 * Runs a callback on each display-link tick. The constructor makes a link through the factory,
 * registers a static trampoline with this manager as context, and starts the link. The destructor
 * stops the link before releasing it.
 */
#include "QuarnUI/Sources/Services/CVDisplayLinkManager.h"

namespace QuarnUI
{

CVDisplayLinkManager::CVDisplayLinkManager(Callback callbackToCall, const LinkFactory& makeLink)
    : callback(std::move(callbackToCall))
{
    // No factory, or one returning null, leaves the manager idle.
    if (makeLink != nullptr)
        displayLink = makeLink();
    if (displayLink == nullptr)
        return;
    displayLink->setOutputCallback(&CVDisplayLinkManager::displayLinkOutputCallback, this);
    displayLink->start();
}

CVDisplayLinkManager::~CVDisplayLinkManager()
{
    if (displayLink != nullptr)
        displayLink->stop();
    displayLink.reset();
    callback = nullptr;
}

int CVDisplayLinkManager::displayLinkOutputCallback(kelvane::DisplayLink&, double, double, void* context)
{
    // A null context returns the link's general error and calls nothing.
    if (context == nullptr)
        return kelvane::DisplayLink::generalError;
    auto& manager = *static_cast<CVDisplayLinkManager*>(context);
    if (manager.callback)
        manager.callback();
    return 0;
}

} // namespace QuarnUI
