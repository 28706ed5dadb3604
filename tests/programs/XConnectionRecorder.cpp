// A stand-in X server that only notes who comes: it listens on the abstract sockets through
// which an X client on Linux reaches the displays named (":0" is "@/tmp/.X11-unix/X0"), prints
// "listening" once it does, then "connection to :<n>" for each connection, which it closes at
// once (the client's XOpenDisplay fails). It ends when its standard input closes.
// Abstract sockets belong to the network namespace: run it in one of its own, so that no real
// display of the machine is taken or reached.
//
//   XConnectionRecorder <display number>...

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

int main(int argc, char* argv[])
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: XConnectionRecorder <display number>...\n");
        return 2;
    }

    std::vector<pollfd> watched{{STDIN_FILENO, POLLIN, 0}};
    std::vector<std::string> names{""};
    for (int i = 1; i < argc; ++i)
    {
        const std::string path = std::string("/tmp/.X11-unix/X") + argv[i];
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The abstract name: a leading zero byte, then the path, without a terminating zero.
        std::memcpy(address.sun_path + 1, path.data(), path.size());
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());

        const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(listener, 8) != 0)
        {
            std::perror(("XConnectionRecorder: @" + path).c_str());
            return 1;
        }
        watched.push_back({listener, POLLIN, 0});
        names.push_back(std::string(":") + argv[i]);
    }
    std::printf("listening\n");
    std::fflush(stdout);

    while (poll(watched.data(), watched.size(), -1) >= 0)
    {
        if (watched[0].revents != 0)
        {
            char c;
            if (read(STDIN_FILENO, &c, 1) <= 0)
                return 0;
        }
        for (std::size_t i = 1; i < watched.size(); ++i)
            if ((watched[i].revents & POLLIN) != 0)
                if (const int client = accept(watched[i].fd, nullptr, nullptr); client >= 0)
                {
                    std::printf("connection to %s\n", names[i].c_str());
                    std::fflush(stdout);
                    close(client);
                }
    }
    return 1;
}
