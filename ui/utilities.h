// Effect sounds, timed waits and the file test shared by the windows.
#pragma once

#include <string>

#include "core/records.h"
#include "ui/services.h"

// Kind 1 click ("sentaku.wav"), 2 chime ("supura.wav"), 3 beep; silent when
// the user's sound option is off; other kinds do nothing.
void PlaySound(ui::Sound& sound, const States& settings, int kind);

// Keeps the windows alive for the given seconds. Measured on a monotonic
// clock, so midnight or a changed system time never stretches it.
void WaitSeconds(ui::Clock& clock, double seconds);

// True for an existing file that is not a folder; false for "", names with
// "*" or "?" (without asking the file system) and anything that fails.
bool FileExists(const std::string& name);
