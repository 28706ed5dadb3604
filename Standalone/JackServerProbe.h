#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace kelvane::standalone
{
// Asks, on a thread of its own, whether a JACK server answers. The JACK
// library's opening of a client waits for as long as a server that is there
// does not answer (stopped, or hung), with no time limit, and holds the
// library's lock of every client's opening and closing meanwhile: asked on the
// message thread, such a server would freeze the window and leave signals
// unanswered. One question at a time, answered on the message thread; a
// question left unanswered keeps its thread, and the next question waits for
// it.
class JackServerProbe
{
public:
    // Whether a server let a client in (and out again).
    using Answer = std::function<void(bool serverAnswered)>;

    explicit JackServerProbe(Answer onAnswer);
    // An answer still to come is dropped.
    ~JackServerProbe();

    // Asks, unless the last question is still waiting for its answer (or
    // there is no JACK library). Whether a question was asked.
    bool ask();

    bool isAsking() const;

private:
    struct Question;
    std::shared_ptr<Question> question;
    Answer answer;

    JUCE_DECLARE_NON_COPYABLE(JackServerProbe)
};
} // namespace kelvane::standalone
