// Saves a settings tree under a file-size limit and prints the save's code
// and info. The limit holds for the whole process, so it runs in a process of
// its own, with SIGXFSZ ignored (a write past the limit then comes up short or
// fails, as on a full disk) or at its default, as most hosts leave it (a write
// past the limit then ends the process).
//
//   LimitedSave <file> <limit in bytes> <visualizer> <padding length> <key, or -> <ignore|default>

#include "Engine/Models/IDs.h"
#include "Engine/Models/ValueTreeUtils.h"

#include <sys/resource.h>

#include <csignal>
#include <iostream>

int main(int argc, char** argv)
{
    const juce::StringArray args(argv, argc);
    if (args.size() < 7 || (args[6] != "ignore" && args[6] != "default"))
    {
        std::cerr << "usage: LimitedSave <file> <limit> <visualizer> <padding> <key, or -> <ignore|default>"
                  << std::endl;
        return 1;
    }

    juce::ValueTree tree{kelvane::IDs::sharedStorage};
    tree.setProperty(kelvane::IDs::currentVisualizer, args[3], nullptr);
    tree.setProperty(kelvane::IDs::pluginVersion, "1.14.5", nullptr);
    if (const auto padding = args[4].getIntValue(); padding > 0)
        tree.setProperty(kelvane::IDs::pluginVersion, juce::String::repeatedString("0", padding), nullptr);

    kelvane::ValueTreeUtils::ValueTreeSaveOption option;
    if (args[5] != "-")
        option.translator = std::make_shared<kelvane::FileIOUtils::BlowFishEncryptionTranslator>(args[5]);

    std::signal(SIGXFSZ, args[6] == "ignore" ? SIG_IGN : SIG_DFL);
    const auto limit = static_cast<rlim_t>(args[2].getLargeIntValue());
    const rlimit size{limit, limit};
    if (::setrlimit(RLIMIT_FSIZE, &size) != 0)
    {
        std::cout << "cannot limit" << std::endl;
        return 2;
    }

    const auto result = kelvane::ValueTreeUtils::saveValueTree(juce::File(args[1]), tree, option);
    std::cout << "code " << result.code << " " << result.info << std::endl;
    return 0;
}
