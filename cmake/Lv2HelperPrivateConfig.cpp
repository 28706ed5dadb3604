// Compiled into the framework's LV2 manifest helper, which loads the built
// plug-in and makes an instance of it to list its ports, and its window to
// describe it. An instance reads and writes the user's shared settings, so a
// build would otherwise create or rewrite ~/.config/Kelvane/… on the builder's
// account; the window opens the framework's X connection to the display that
// DISPLAY names, whoever's that is. Before the helper's main runs, this points
// XDG_CONFIG_HOME (where the framework finds the user's application data on
// Linux) and XDG_CACHE_HOME (the desktop settings' cache) at a fresh folder of
// its own under TMPDIR (or /tmp), which it removes when the helper ends, and
// names no display.

#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <string>
#include <unistd.h>

namespace
{
class PrivateConfigFolder
{
public:
    PrivateConfigFolder()
    {
        const char* temp = std::getenv("TMPDIR");
        std::string pattern = (temp != nullptr && *temp != '\0') ? temp : "/tmp";
        pattern += "/kelvane-lv2-manifest-XXXXXX";

        if (mkdtemp(pattern.data()) == nullptr)
        {
            // Better a failed build than one that writes the user's settings.
            std::perror("kelvane: no private settings folder for the LV2 manifest helper");
            std::_Exit(1);
        }

        folder = pattern;
        setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (folder + "/cache").c_str(), 1);
        // A name without a colon is no display name: Xlib refuses it before
        // it connects anywhere, and the framework runs without a display.
        setenv("DISPLAY", "no-display-for-the-lv2-manifest-helper", 1);
    }

    ~PrivateConfigFolder()
    {
        if (folder.empty())
            return;

        nftw(
            folder.c_str(),
            [](const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); },
            16,
            FTW_DEPTH | FTW_PHYS);
    }

    PrivateConfigFolder(const PrivateConfigFolder&) = delete;
    PrivateConfigFolder& operator=(const PrivateConfigFolder&) = delete;

private:
    std::string folder;
};

// Made before main and so before the plug-in is loaded; destroyed after main,
// when the helper has closed the plug-in again.
const PrivateConfigFolder privateConfigFolder;
} // namespace
