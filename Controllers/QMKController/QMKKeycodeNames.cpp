#include "QMKKeycodeNames.h"

#include <initializer_list>

namespace
{
std::map<uint16_t, std::string> BuildNames()
{
    std::map<uint16_t, std::string> names;
    auto run = [&names](uint16_t first, std::initializer_list<const char*> list)
    {
        for(const char* n : list)
        {
            names[first++] = std::string("Key: ") + n;
        }
    };
    names[0] = "";
    run(1, {"Right Fn"});
    for(int i = 0; i < 26; i++)
    {
        names[static_cast<uint16_t>(4 + i)] = std::string("Key: ") + static_cast<char>('A' + i);
    }
    for(int i = 1; i <= 9; i++)
    {
        names[static_cast<uint16_t>(29 + i)] = "Key: " + std::to_string(i);
    }
    run(39, {"0", "Enter", "Escape", "Backspace", "Tab", "Space", "-", "=", "[", "]", "\\ (ANSI)", "#", ";", "'",
             "`", ",", ".", "/", "Caps Lock"});
    for(int i = 1; i <= 12; i++)
    {
        names[static_cast<uint16_t>(57 + i)] = "Key: F" + std::to_string(i);
    }
    run(70, {"Print Screen", "Scroll Lock", "Pause/Break", "Insert", "Home", "Page Up", "Delete", "End", "Page Down",
             "Right Arrow", "Left Arrow", "Down Arrow", "Up Arrow", "Num Lock", "Number Pad /", "Number Pad *",
             "Number Pad -", "Number Pad +", "Number Pad Enter"});
    for(int i = 1; i <= 9; i++)
    {
        names[static_cast<uint16_t>(88 + i)] = "Key: Number Pad " + std::to_string(i);
    }
    run(98, {"Number Pad 0", "Number Pad .", "\\ (ISO)", "Menu"});
    for(int i = 13; i <= 24; i++)
    {
        names[static_cast<uint16_t>(91 + i)] = "Key: F" + std::to_string(i);
    }
    run(168, {"Media Mute", "Media Volume +", "Media Volume -", "Media Next", "Media Previous", "Media Stop",
              "Media Play/Pause", "Media Select", "Media Eject"});
    run(189, {"Brightness Up", "Brightness Down"});
    run(196, {"Task Manager"});
    run(202, {"RGB Brightness Up", "RGB Brightness Down"});
    run(216, {"Left Shift", "Right Shift"});
    run(224, {"Left Control", "Left Shift", "Left Alt", "Left Windows", "Right Control", "Right Shift", "Right Alt",
              "Right Windows"});
    return names;
}
}

const std::map<uint16_t, std::string> QMKKeycodeNames = BuildNames();

std::string QMKKeycodeName(uint16_t keycode)
{
    auto it = QMKKeycodeNames.find(keycode);
    return it == QMKKeycodeNames.end() ? std::string() : it->second;
}
