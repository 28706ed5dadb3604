#pragma once

#include "QuarnUI/Sources/Services/CVDisplayLinkManager.h"
#include "QuarnUI/Sources/Services/TapReader.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

namespace QuarnUI
{

// Drives a fixed list of tap readers from the display link: every refresh posts
// exactly one call to the message thread (calls are neither merged nor skipped),
// and that call updates every reader, in list order, with a minimum of 1024
// samples. Once the updater is released the link is stopped and calls still
// queued do nothing. It publishes nothing of its own.
template <typename Tap, typename Buffer>
requires TapOf<Tap, Buffer>
class TapReaderAutoUpdater : public QuarnBasics::ObservableObject,
                             public std::enable_shared_from_this<TapReaderAutoUpdater<Tap, Buffer>>
{
public:
    using Reader = TapReader<Tap, Buffer>;

    static constexpr QuarnBasics::Int acceptableMinReadableSize = 1024;

    // Starts the updates at once.
    static std::shared_ptr<TapReaderAutoUpdater>
    create(std::vector<std::shared_ptr<Reader>> tapReaders,
           const CVDisplayLinkManager::LinkFactory& makeLink = kelvane::DisplayLink::createWithActiveDisplays)
    {
        std::shared_ptr<TapReaderAutoUpdater> updater(new TapReaderAutoUpdater(std::move(tapReaders)));
        std::weak_ptr<TapReaderAutoUpdater> weakUpdater = updater;
        // Runs on the link's thread: it only posts, and holds the updater weakly.
        updater->diplayLinkManager = std::make_unique<CVDisplayLinkManager>(
            [weakUpdater]
            {
                juce::MessageManager::callAsync(
                    [weakUpdater]
                    {
                        if (auto self = weakUpdater.lock())
                            self->updateReaders();
                    });
            },
            makeLink);
        return updater;
    }

    ~TapReaderAutoUpdater() override { diplayLinkManager.reset(); }

    const std::vector<std::shared_ptr<Reader>>& readers() const noexcept { return tapReaders; }
    const CVDisplayLinkManager& displayLinkManager() const noexcept { return *diplayLinkManager; }

private:
    explicit TapReaderAutoUpdater(std::vector<std::shared_ptr<Reader>> readersToUpdate)
        : tapReaders(std::move(readersToUpdate))
    {
        for (const auto& reader : tapReaders)
            KELVANE_PRECONDITION(reader != nullptr, "an updater needs every reader it lists");
    }

    void updateReaders()
    {
        // A copy: a reader's subscriber may release the updater mid-way.
        const auto current = tapReaders;
        for (const auto& reader : current)
            reader->update(acceptableMinReadableSize);
    }

    std::vector<std::shared_ptr<Reader>> tapReaders;
    std::unique_ptr<CVDisplayLinkManager> diplayLinkManager;
};

} // namespace QuarnUI
