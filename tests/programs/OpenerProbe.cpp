// A stand-in for a browser, started by the address opener's tests in place of
// the desktop's opener. It notes what it started with, before it opens a file
// of its own: the descriptors open beyond the standard streams, its blocked
// signals as the system reports them, its standard input, its process, session
// and process group, and its argument. It writes them to the file named by
// KELVANE_OPENER_PROBE_RECORD, one a line:
//
//   descriptors <n> <n> ...
//   <the SigBlk, SigIgn and SigCgt lines of /proc/self/status>
//   stdin <device number of a character device, or "none">
//   process <pid> session <sid> group <pgid>
//   [<argument>]
//   end
//
// and exits with KELVANE_OPENER_PROBE_EXIT (0 without it), or, with
// KELVANE_OPENER_PROBE_STAY set, runs on until a signal ends it, as a browser does.

#include <fcntl.h>
#include <sys/stat.h>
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

    std::string signals;
    {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("SigBlk:", 0) == 0 || line.rfind("SigIgn:", 0) == 0 ||
                line.rfind("SigCgt:", 0) == 0)
                signals += line + "\n";
    }

    std::string input = "stdin none";
    if (struct stat status = {}; ::fstat(0, &status) == 0 && S_ISCHR(status.st_mode))
        input = "stdin " + std::to_string(status.st_rdev);
    const auto process = "process " + std::to_string(::getpid()) + " session " + std::to_string(::getsid(0)) +
                         " group " + std::to_string(::getpgid(0));

    const char* record = std::getenv("KELVANE_OPENER_PROBE_RECORD");
    if (record == nullptr)
        return 2;
    {
        std::ofstream out(record);
        out << descriptors << "\n" << signals << input << "\n" << process << "\n";
        for (int i = 1; i < argc; ++i)
            out << "[" << argv[i] << "]\n";
        out << "end\n";
    }
    if (std::getenv("KELVANE_OPENER_PROBE_STAY") != nullptr)
        for (;;)
            ::pause();
    const char* exitCode = std::getenv("KELVANE_OPENER_PROBE_EXIT");
    return exitCode != nullptr ? std::atoi(exitCode) : 0;
}
