#pragma once

#include "JUCEWrappers/Protocols/ObjCChangeListener.h"
#include "JUCEWrappers/Protocols/QuarnAudioSwift/ObjCAudioTap.h"
#include "JUCEWrappers/Swift/ObjCAudioBufferWrapper.h"
#include "JUCEWrappers/Swift/ObjCUuidWrapper.h"
#include "QuarnBasics/Sources/AudioTap.h"
#include "QuarnBasics/Sources/Utils/Publishers.h"

#include <memory>

namespace QuarnAudioSwift
{

// An engine tap for the interface. Every read asks the bridge tap at the moment of
// the call; once the engine's tap is gone the counts read 0 and reads fail.
//
// Channel-count changes are published synchronously on the thread that prepares
// the engine, with no hop: subscribers that touch interface state move to the
// message thread themselves. A new subscriber receives only later changes.
// Everything else: message thread.
class ObjCAudioTapWrapper : public virtual QuarnBasics::AudioTap<JUCEWrappersSwift::ObjCAudioBufferWrapper,
                                                                 JUCEWrappersSwift::ObjCUuidWrapper>
{
public:
    // Makes its change listener with the shared audio factory.
    static std::shared_ptr<ObjCAudioTapWrapper> create(std::shared_ptr<ObjCAudioTap> tap);
    ~ObjCAudioTapWrapper() override;

    // A new id wrapper at every read; an absent id once the tap is gone.
    JUCEWrappersSwift::ObjCUuidWrapper id() const override;
    QuarnBasics::Int readableSize() const override;
    double sampleRate() const override;
    bool readAndDiscardAudioSamples(JUCEWrappersSwift::ObjCAudioBufferWrapper& buffer) override;
    void discardAudioSamples(QuarnBasics::Int size) override;

    QuarnBasics::Int numChannels() const override;
    QuarnBasics::AnyPublisher<QuarnBasics::Int> numChannelsPublisher() const override;

    const std::shared_ptr<ObjCAudioTap>& internalTap() const noexcept { return tap; }
    const std::shared_ptr<JUCEWrappersSwift::ObjCChangeListener>& numChannelsChangeListener() const noexcept
    {
        return listener;
    }

private:
    explicit ObjCAudioTapWrapper(std::shared_ptr<ObjCAudioTap> tap);

    // Shared with the notice's closure, which holds it weakly: the closure runs on the
    // preparing thread, and holding the whole wrapper there could make that thread
    // the one that frees it.
    std::shared_ptr<QuarnBasics::PassthroughSubject<QuarnBasics::Int>> numChannelsSubject;
    std::shared_ptr<ObjCAudioTap> tap;
    std::shared_ptr<JUCEWrappersSwift::ObjCChangeListener> listener;
};

} // namespace QuarnAudioSwift
