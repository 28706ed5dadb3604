// A stand-in for a browser, started by the address opener's tests in place of
// the desktop's opener. It notes what it started with, before it opens a file
// of its own: the descriptors open beyond the standard streams, its blocked
// signals as the system reports them, and its argument. It writes them to the
// file named by KELVANE_OPENER_PROBE_RECORD, one a line:
//
//   descriptors <n> <n> ...
//   <the SigBlk line of /proc/self/status>
//   [<argument>]
//   end
//
// and exits with KELVANE_OPENER_PROBE_EXIT (0 without it).

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    std::string descriptors = "descriptors";
    const auto highest = ::sysconf(_SC_OPEN_MAX);
    for (int fd = 3; fd < (highest > 0 && highest < 65536 ? highest : 65536); ++fd)
        if (::fcntl(fd, F_GETFD) != -1)
            descriptors += " " + std::to_string(fd);

    std::string blocked;
    {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("SigBlk:", 0) == 0)
                blocked = line;
    }

    const char* record = std::getenv("KELVANE_OPENER_PROBE_RECORD");
    if (record == nullptr)
        return 2;
    {
        std::ofstream out(record);
        out << descriptors << "\n" << blocked << "\n";
        for (int i = 1; i < argc; ++i)
            out << "[" << argv[i] << "]\n";
        out << "end\n";
    }
    const char* exitCode = std::getenv("KELVANE_OPENER_PROBE_EXIT");
    return exitCode != nullptr ? std::atoi(exitCode) : 0;
}
