/*
 * Plays a sound only when the user allows it, keeps window events flowing through a timed wait,
 * and asks stat whether a name is a file that is not a folder.
 */
#include "ui/utilities.h"

#include <sys/stat.h>

void PlaySound(ui::Sound& sound, const States& settings, int kind) {
    if (!settings.Sound) return;
    if (kind < 1 || kind > 3) return;
    sound.Play(kind);
}

void WaitSeconds(ui::Clock& clock, double seconds) {
    const double start = clock.NowSeconds();
    // A wait of zero or less returns without pumping events even once.
    while (clock.NowSeconds() - start < seconds) {
        clock.ProcessEvents();
    }
}

bool FileExists(const std::string& name) {
    if (name.empty() || name.find_first_of("*?") != std::string::npos) return false;
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0) return false;
    return !S_ISDIR(st.st_mode);
}
