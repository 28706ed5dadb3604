/*
 * Keeps one shared list of the watches whose fields are open and, while a watch is in it, receives
 * every mouse press on the desktop. opened() first closes the other open fields in the same
 * top-level window, then joins the list. closed() and the destructor leave the list. mouseDown
 * closes the field when a primary press lands elsewhere in that window. The list has no lock, so
 * callers keep to the message thread.
 */
#include "QuarnUI/Sources/Components/TypingFieldWatch.h"

#include "QuarnUI/Sources/MouseEvents/PrimaryButton.h"

#include <algorithm>
#include <vector>

namespace QuarnUI
{

namespace
{
// The watches of open fields, on the message thread only.
std::vector<TypingFieldWatch*>& openWatches()
{
    static std::vector<TypingFieldWatch*> watches;
    return watches;
}

bool isOpen(const TypingFieldWatch* watch)
{
    const auto& watches = openWatches();
    return std::find(watches.begin(), watches.end(), watch) != watches.end();
}
} // namespace

TypingFieldWatch::TypingFieldWatch(juce::Component& ownerComponent, std::function<void()> closeField,
                                   std::function<bool(const juce::Component&)> ownPart)
    : owner(ownerComponent), close(std::move(closeField)), isOwnPart(std::move(ownPart))
{
}

TypingFieldWatch::~TypingFieldWatch()
{
    closed();
}

void TypingFieldWatch::opened()
{
    if (watching)
        return;
    // Closing one may close or delete others: each is looked up again first.
    const auto before = openWatches();
    // A copy is walked because each close() may call closed() and erase entries from the live list
    // while the loop runs.
    for (auto* other : before)
        if (other != this && isOpen(other) &&
            other->owner.getTopLevelComponent() == owner.getTopLevelComponent())
            other->close();
    watching = true;
    openWatches().push_back(this);
    juce::Desktop::getInstance().addGlobalMouseListener(this);
}

void TypingFieldWatch::closed()
{
    // The exchange makes closing happen once: a second call, or the destructor after an explicit
    // close, returns here.
    if (!std::exchange(watching, false))
        return;
    auto& watches = openWatches();
    watches.erase(std::remove(watches.begin(), watches.end(), this), watches.end());
    juce::Desktop::getInstance().removeGlobalMouseListener(this);
}

int TypingFieldWatch::openIn(juce::Component& inWindow)
{
    const auto& watches = openWatches();
    return (int)std::count_if(watches.begin(), watches.end(),
                              [window = inWindow.getTopLevelComponent()](const TypingFieldWatch* w)
                              { return w->owner.getTopLevelComponent() == window; });
}

void TypingFieldWatch::mouseDown(const juce::MouseEvent& e)
{
    // Sent after the pressed component has handled the press.
    auto* pressed = e.eventComponent;
    // A press is ignored when not watching, when it is not a primary press, when it has no
    // component, when it is in another window, or when it is on the field's own parts.
    if (!watching || !isPrimaryButtonPress(e) || pressed == nullptr ||
        pressed->getTopLevelComponent() != owner.getTopLevelComponent() || isOwnPart(*pressed))
        return;
    close();
}

} // namespace QuarnUI
