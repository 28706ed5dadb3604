#include "support/ChildProcesses.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace kelvane::test
{
std::map<int, bool> childProcesses()
{
    std::map<int, bool> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc"))
    {
        const auto name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::string stat;
        // A process that ends while it is read fails the read, and the stream
        // library throws for that: it is no child any more.
        try
        {
            std::ifstream file(entry.path() / "stat");
            stat.assign(std::istreambuf_iterator<char>(file), {});
        }
        catch (const std::exception&)
        {
            continue;
        }
        // "pid (name) state ppid ...": the name may hold spaces and parentheses.
        const auto nameEnd = stat.rfind(')');
        if (nameEnd == std::string::npos)
            continue;
        std::istringstream rest(stat.substr(nameEnd + 1));
        std::string state;
        int parent = 0;
        if (rest >> state >> parent && parent == static_cast<int>(::getpid()))
            found[std::stoi(name)] = state == "Z";
    }
    return found;
}

int processDescriptorsOpen()
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    {
        std::error_code error;
        auto target = std::filesystem::read_symlink(entry.path(), error).string();
        // A process that has gone leaves its entry marked so.
        if (const auto gone = target.rfind(" (deleted)");
            gone != std::string::npos && gone + 10 == target.size())
            target.resize(gone);
        const auto isProcessEntry = target.rfind("/proc/", 0) == 0 && target.size() > 6 &&
                                    target.find_first_not_of("0123456789", 6) == std::string::npos;
        if (target.find("pidfd") != std::string::npos || isProcessEntry)
            ++count;
    }
    return count;
}
} // namespace kelvane::test
