#pragma once

// QMK key codes (HID usage codes of the basic key set) to the device model's
// key names.

#include <cstdint>
#include <map>
#include <string>

extern const std::map<uint16_t, std::string> QMKKeycodeNames;

// The name of a key code, or "" when the map has none.
std::string QMKKeycodeName(uint16_t keycode);
