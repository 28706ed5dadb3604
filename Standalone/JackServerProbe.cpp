#include "JackServerProbe.h"

#include <atomic>
#include <dlfcn.h>
#include <thread>

namespace kelvane::standalone
{
namespace
{
using OpenFunction = void* (*)(const char* name, int options, int* status, ...);
using CloseFunction = int (*)(void* client);

// JackNoStartServer: never start a server to answer.
constexpr int noStartServer = 0x01;

struct Library
{
    Library()
    {
        // The library the framework loads, never closed: its threads may outlive any owner.
        void* handle = dlopen("libjack.so.0", RTLD_LAZY | RTLD_LOCAL);

        if (handle == nullptr)
            handle = dlopen("libjack.so", RTLD_LAZY | RTLD_LOCAL);

        if (handle != nullptr)
        {
            open = reinterpret_cast<OpenFunction>(dlsym(handle, "jack_client_open"));
            close = reinterpret_cast<CloseFunction>(dlsym(handle, "jack_client_close"));
        }
    }

    OpenFunction open = nullptr;
    CloseFunction close = nullptr;
};

const Library& library()
{
    static const Library loaded;
    return loaded;
}
} // namespace

// Shared with the question's thread, which may outlive the probe.
struct JackServerProbe::Question
{
    std::atomic<bool> asking{false};
    // Read and cleared on the message thread only.
    JackServerProbe* owner = nullptr;
};

JackServerProbe::JackServerProbe(Answer onAnswer) : question(std::make_shared<Question>()), answer(std::move(onAnswer))
{
    question->owner = this;
}

JackServerProbe::~JackServerProbe()
{
    question->owner = nullptr;
}

bool JackServerProbe::isAsking() const
{
    return question->asking;
}

bool JackServerProbe::ask()
{
    const auto& jack = library();

    if (jack.open == nullptr || jack.close == nullptr || question->asking.exchange(true))
        return false;

    try
    {
        std::thread(
            [asked = question, &jack]
            {
                int status = 0;
                auto* client = jack.open(JucePlugin_Name " probe", noStartServer, &status);
                const auto answered = client != nullptr;

                if (client != nullptr)
                    jack.close(client);

                juce::MessageManager::callAsync(
                    [asked, answered]
                    {
                        asked->asking = false;

                        if (auto* probe = asked->owner)
                            probe->answer(answered);
                    });
            })
            .detach();
    }
    catch (const std::system_error&)
    {
        // No thread to ask on: asked again at the next look.
        question->asking = false;
        return false;
    }

    return true;
}
} // namespace kelvane::standalone
