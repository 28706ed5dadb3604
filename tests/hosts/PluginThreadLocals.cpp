// The leak check must survive the plug-in's thread-local storage wherever the
// heap puts it. A plug-in loaded with dlopen gets a block of that storage per
// thread, malloc'ed by glibc on the thread's first use; where it lands depends
// on everything allocated before, so on the machine. Here the block of every
// plug-in binary with thread_local variables is put at every offset into a
// page its size allows, one thread each, and the leak check runs while all of
// those threads live. Sanitizer builds only.

#include "support/MessageLoop.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>
#include <link.h>
#include <sanitizer/lsan_interface.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#ifndef KELVANE_VST3_BUNDLE
#error "KELVANE_VST3_BUNDLE must name the built VST3 bundle"
#endif
#ifndef KELVANE_LV2_BUNDLE
#error "KELVANE_LV2_BUNDLE must name the built LV2 bundle"
#endif

// The dynamic linker's entry that code compiled for dlopen calls for its
// thread_locals; the sanitizer run-time sits in front of it, as it does for
// the plug-in's own calls.
struct TlsIndex
{
    unsigned long module;
    unsigned long offset;
};
extern "C" void* __tls_get_addr(TlsIndex*);

namespace
{

constexpr std::uintptr_t pageSize = 4096;

struct ThreadLocalModule
{
    std::string path;
    std::size_t id = 0;
    std::size_t size = 0;
    std::size_t alignment = 0;
};

// The loaded binaries from the given folders that have thread_local variables.
std::vector<ThreadLocalModule> modulesWithThreadLocalsIn(const std::vector<std::filesystem::path>& folders)
{
    struct Search
    {
        const std::vector<std::filesystem::path>* folders;
        std::vector<ThreadLocalModule> found;
    } search{&folders, {}};

    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data)
        {
            auto& s = *static_cast<Search*>(data);
            if (info->dlpi_name == nullptr || info->dlpi_name[0] == '\0')
                return 0;
            const std::filesystem::path path(info->dlpi_name);
            std::error_code error;
            bool inFolders = false;
            for (const auto& folder : *s.folders)
                inFolders = inFolders || std::filesystem::equivalent(path.parent_path(), folder, error);
            if (!inFolders)
                return 0;
            for (int i = 0; i < info->dlpi_phnum; ++i)
                if (info->dlpi_phdr[i].p_type == PT_TLS && info->dlpi_phdr[i].p_memsz > 0)
                    s.found.push_back({path.string(), info->dlpi_tls_modid, info->dlpi_phdr[i].p_memsz,
                                       info->dlpi_phdr[i].p_align});
            return 0;
        },
        &search);
    return search.found;
}

// Where a thread's block of a module's storage starts, and the allocator's
// step between blocks of that size as seen on the way there.
struct Placed
{
    std::uintptr_t start = 0;
    std::uintptr_t step = 0;
};

// On a thread that has not used the module's thread_locals yet: takes blocks
// of the size glibc will ask for until the next one would start `offset` into
// a page (with no offset, a few), then has glibc make the thread's storage.
Placed placeThreadLocals(const ThreadLocalModule& module, std::optional<std::uintptr_t> offset)
{
    // glibc's request: over-sized only for an alignment malloc does not give.
    const std::size_t request =
        module.alignment <= alignof(std::max_align_t) ? module.size : module.size + module.alignment;
    constexpr std::size_t maxBlocks = 4 * pageSize / 16;
    std::vector<void*> taken;
    taken.reserve(maxBlocks);
    std::uintptr_t step = 0;
    for (;;)
    {
        taken.push_back(std::malloc(request));
        if (taken.size() < 2)
            continue;
        const auto last = reinterpret_cast<std::uintptr_t>(taken.back());
        const auto difference = last - reinterpret_cast<std::uintptr_t>(taken[taken.size() - 2]);
        // Blocks of one size sit a whole number of steps apart.
        step = std::gcd(step, difference % pageSize);
        if (taken.size() == maxBlocks ||
            (offset ? (last + difference) % pageSize == *offset : taken.size() == 8))
            break;
    }
    TlsIndex index{module.id, 0};
    const auto start = reinterpret_cast<std::uintptr_t>(__tls_get_addr(&index));
    for (void* block : taken)
        std::free(block);
    return {start, std::gcd(step, pageSize)};
}

// Threads that each place a module's storage, then wait until released.
class PlacingThreads
{
public:
    ~PlacingThreads() { release(); }

    Placed place(const ThreadLocalModule& module, std::optional<std::uintptr_t> offset)
    {
        auto placed = std::make_shared<std::promise<Placed>>();
        auto result = placed->get_future();
        threads.emplace_back(
            [&module, offset, placed, released = released]
            {
                placed->set_value(placeThreadLocals(module, offset));
                released.wait();
            });
        return result.get();
    }

    void release()
    {
        if (threads.empty())
            return;
        releasing.set_value();
        for (auto& thread : threads)
            thread.join();
        threads.clear();
    }

private:
    std::promise<void> releasing;
    std::shared_future<void> released = releasing.get_future().share();
    std::vector<std::thread> threads;
};

std::unique_ptr<juce::AudioPluginInstance> loadOnly(juce::AudioPluginFormatManager& formats,
                                                    juce::AudioPluginFormat& format,
                                                    const juce::String& fileOrIdentifier)
{
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, fileOrIdentifier);
    EXPECT_EQ(found.size(), 1) << fileOrIdentifier;
    if (found.size() != 1)
        return nullptr;
    juce::String error;
    auto instance = formats.createPluginInstance(*found[0], 48000.0, 512, error);
    EXPECT_NE(instance, nullptr) << error;
    return instance;
}

TEST(PluginThreadLocalsTest, LeakCheckSurvivesTheirStorageAtEveryOffsetIntoAPage)
{
    // Both bundles loaded as a host loads them, and kept loaded.
    juce::AudioPluginFormatManager formats;
    auto* vst3 = new juce::VST3PluginFormat();
    auto* lv2 = new juce::LV2PluginFormat();
    formats.addFormat(vst3);
    formats.addFormat(lv2);
    const juce::File vst3Binaries(KELVANE_VST3_BUNDLE);
    const juce::File lv2Bundle(KELVANE_LV2_BUNDLE);
    lv2->searchPathsForPlugins(juce::FileSearchPath(lv2Bundle.getParentDirectory().getFullPathName()), true,
                               false);
    auto vst3Instance =
        loadOnly(formats, *vst3, vst3Binaries.getParentDirectory().getParentDirectory().getFullPathName());
    auto lv2Instance = loadOnly(formats, *lv2, KELVANE_LV2_URI);
    ASSERT_NE(vst3Instance, nullptr);
    ASSERT_NE(lv2Instance, nullptr);

    const auto modules = modulesWithThreadLocalsIn(
        {vst3Binaries.getFullPathName().toStdString(), lv2Bundle.getFullPathName().toStdString()});
    if (modules.empty())
        GTEST_SKIP() << "no plug-in binary has thread_local variables";

    PlacingThreads threads;
    for (const auto& module : modules)
    {
        // A first thread shows the step between blocks of this size, and so
        // every offset a block can start at.
        const auto first = threads.place(module, std::nullopt);
        const auto step = first.step;
        ASSERT_GT(step, 0u) << module.path;
        std::set<std::uintptr_t> missed;
        for (auto offset = first.start % step; offset < pageSize; offset += step)
        {
            // The allocator may start a new run of blocks just there: another thread tries again.
            bool reached = first.start % pageSize == offset;
            for (int attempt = 0; attempt < 4 && !reached; ++attempt)
                reached = threads.place(module, offset).start % pageSize == offset;
            if (!reached)
                missed.insert(offset);
        }
        EXPECT_TRUE(missed.empty()) << module.path << ": " << missed.size() << " of " << pageSize / step
                                    << " offsets not reached, the first at " << *missed.begin();
    }

    // A run-time that misreads a block's bounds dies here; leaks are the
    // final check's business.
    __lsan_do_recoverable_leak_check();
    threads.release();

    vst3Instance.reset();
    lv2Instance.reset();
    kelvane::test::pumpPending();
}

} // namespace
