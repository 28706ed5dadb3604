/*
 * Adapts a bridge audio tap to the interface's AudioTap. Reads forward to the tap and turn absent
 * counts into 0. A change listener from the shared factory feeds channel-count changes into a
 * subject, which numChannelsPublisher exposes. The listener is registered in the constructor and
 * removed in the destructor, so the shared factory must be set before create.
 */
#include "QuarnAudio/Swift/ObjCAudioTapWrapper.h"

#include "Platform/Precondition.h"
#include "QuarnAudio/Swift/Factory.h"

namespace QuarnAudioSwift
{

std::shared_ptr<ObjCAudioTapWrapper> ObjCAudioTapWrapper::create(std::shared_ptr<ObjCAudioTap> tap)
{
    return std::shared_ptr<ObjCAudioTapWrapper>(new ObjCAudioTapWrapper(std::move(tap)));
}

ObjCAudioTapWrapper::ObjCAudioTapWrapper(std::shared_ptr<ObjCAudioTap> tapToWrap)
    : numChannelsSubject(std::make_shared<QuarnBasics::PassthroughSubject<QuarnBasics::Int>>()),
      tap(std::move(tapToWrap))
{
    // Checked before use, because the destructor and every getter dereference tap without a
    // further test.
    KELVANE_PRECONDITION(tap != nullptr, "a tap wrapper needs a tap");
    listener = Factory::shared().makeObjCChangeListener();
    KELVANE_PRECONDITION(listener != nullptr, "the factory made no change listener");

    // Told on the thread that prepares the engine, only when the count changed.
    std::weak_ptr<QuarnBasics::PassthroughSubject<QuarnBasics::Int>> weakSubject = numChannelsSubject;
    // Held weakly, so the closure keeps neither the tap nor the subject alive; a notice that
    // arrives after either is freed sends nothing.
    std::weak_ptr<ObjCAudioTap> weakTap = tap;
    listener->setChangeListenerCallback(
        [weakSubject, weakTap](std::shared_ptr<JUCEWrappersSwift::ObjCChangeBroadcaster>)
        {
            auto subject = weakSubject.lock();
            auto notifyingTap = weakTap.lock();
            if (subject != nullptr && notifyingTap != nullptr)
                subject->send(notifyingTap->getNumChannels().value_or(0));
        });
    // Registered last, once the callback is in place.
    tap->addNumChannelsChangeListener(listener);
}

ObjCAudioTapWrapper::~ObjCAudioTapWrapper()
{
    // On any thread: the bridge removes it where nothing is telling it meanwhile.
    tap->removeNumChannelsChangeListener(listener);
}

JUCEWrappersSwift::ObjCUuidWrapper ObjCAudioTapWrapper::id() const
{
    return JUCEWrappersSwift::ObjCUuidWrapper(tap->getID());
}

QuarnBasics::Int ObjCAudioTapWrapper::readableSize() const
{
    return tap->getReadableSize().value_or(0);
}

double ObjCAudioTapWrapper::sampleRate() const
{
    return tap->getSampleRate();
}

bool ObjCAudioTapWrapper::readAndDiscardAudioSamples(JUCEWrappersSwift::ObjCAudioBufferWrapper& buffer)
{
    return tap->readAndDiscardAudioSamples(buffer.internalBuffer());
}

void ObjCAudioTapWrapper::discardAudioSamples(QuarnBasics::Int size)
{
    tap->discardAudioSamples(size);
}

QuarnBasics::Int ObjCAudioTapWrapper::numChannels() const
{
    return tap->getNumChannels().value_or(0);
}

QuarnBasics::AnyPublisher<QuarnBasics::Int> ObjCAudioTapWrapper::numChannelsPublisher() const
{
    // Every call erases the same subject, so all the publishers share one stream.
    return numChannelsSubject->eraseToAnyPublisher();
}

} // namespace QuarnAudioSwift
