// Saves a settings tree under a file-size limit, as a full disk or a quota
// cuts a write short, and prints the save's code. The limit holds for the
// whole process, so it runs in a process of its own.
//
//   LimitedSave <file> <limit in bytes> <visualizer> <padding length> [key]

#include "Engine/Models/IDs.h"
#include "Engine/Models/ValueTreeUtils.h"

#include <sys/resource.h>

#include <csignal>
#include <iostream>

int main(int argc, char** argv)
{
    const juce::StringArray args(argv, argc);
    if (args.size() < 5)
    {
        std::cerr << "usage: LimitedSave <file> <limit> <visualizer> <padding> [key]" << std::endl;
        return 1;
    }

    juce::ValueTree tree{kelvane::IDs::sharedStorage};
    tree.setProperty(kelvane::IDs::currentVisualizer, args[3], nullptr);
    tree.setProperty(kelvane::IDs::pluginVersion, "1.14.5", nullptr);
    if (const auto padding = args[4].getIntValue(); padding > 0)
        tree.setProperty(kelvane::IDs::pluginVersion, juce::String::repeatedString("0", padding), nullptr);

    kelvane::ValueTreeUtils::ValueTreeSaveOption option;
    if (args.size() > 5)
        option.translator = std::make_shared<kelvane::FileIOUtils::BlowFishEncryptionTranslator>(args[5]);

    // Ignored, the signal leaves the writes that cross the limit short or
    // failed, as a full disk does.
    std::signal(SIGXFSZ, SIG_IGN);
    const auto limit = static_cast<rlim_t>(args[2].getLargeIntValue());
    const rlimit size{limit, limit};
    if (::setrlimit(RLIMIT_FSIZE, &size) != 0)
    {
        std::cout << "cannot limit" << std::endl;
        return 2;
    }

    std::cout << "code " << kelvane::ValueTreeUtils::saveValueTree(juce::File(args[1]), tree, option).code
              << std::endl;
    return 0;
}
