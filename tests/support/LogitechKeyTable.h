/*
 * Builds the expected key list by appending groups of names in a fixed order. Two local helpers do
 * the work: one pairs names with listed codes, the other counts upwards from a first code. Both
 * append to the same vector, so the order of the calls is the order of the result.
 */
#pragma once

// The key table of the Logitech per-key keyboards in the G815's LED order, as
// the keyboards' description lists it: each key's name and its LED value,
// block x 256 + code.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

inline std::vector<std::pair<std::string, uint32_t>> LogitechG815KeyTable()
{
    std::vector<std::pair<std::string, uint32_t>> want;
    // For codes that don't ascend by one. Give either a single code, which each name then shares,
    // or at least as many codes as names; otherwise the iterator is read past its end.
    auto add = [&](std::initializer_list<const char*> names, uint32_t block, std::initializer_list<uint32_t> codes) {
        auto code = codes.begin();
        for(const char* n : names)
        {
            want.emplace_back(n, block * 256 + *code);
            code = codes.size() == 1 ? code : code + 1;
        }
    };
    // For consecutive codes: a name's place in the list sets its value, so inserting or swapping a
    // name shifts the values after it.
    auto run = [&](std::initializer_list<const char*> names, uint32_t block, uint32_t first) {
        for(const char* n : names)
        {
            want.emplace_back(n, block * 256 + first++);
        }
    };
    // Key: A is 1 x 256 + 4 = 260 and Key: Z, 25 places on, is 285 (code 0x1D).
    run({"Key: A", "Key: B", "Key: C", "Key: D", "Key: E", "Key: F", "Key: G", "Key: H", "Key: I",
         "Key: J", "Key: K", "Key: L", "Key: M", "Key: N", "Key: O", "Key: P", "Key: Q", "Key: R",
         "Key: S", "Key: T", "Key: U", "Key: V", "Key: W", "Key: X", "Key: Y", "Key: Z"},
        1, 0x04);
    // The 0 key comes last, after 9, and so gets code 0x27.
    run({"Key: 1", "Key: 2", "Key: 3", "Key: 4", "Key: 5", "Key: 6", "Key: 7", "Key: 8", "Key: 9", "Key: 0"}, 1, 0x1E);
    run({"Key: Enter", "Key: Escape", "Key: Backspace", "Key: Tab", "Key: Space"}, 1, 0x28);
    run({"Key: -", "Key: =", "Key: [", "Key: ]", "Key: \\ (ANSI)"}, 1, 0x2D);
    run({"Key: #", "Key: ;", "Key: '", "Key: `", "Key: ,", "Key: .", "Key: /"}, 1, 0x32);
    run({"Key: Caps Lock"}, 1, 0x39);
    run({"Key: F1", "Key: F2", "Key: F3", "Key: F4", "Key: F5", "Key: F6", "Key: F7", "Key: F8", "Key: F9",
         "Key: F10", "Key: F11", "Key: F12"},
        1, 0x3A);
    run({"Key: Print Screen", "Key: Scroll Lock", "Key: Pause/Break"}, 1, 0x46);
    run({"Key: Insert", "Key: Home", "Key: Page Up", "Key: Delete", "Key: End", "Key: Page Down"}, 1, 0x49);
    run({"Key: Right Arrow", "Key: Left Arrow", "Key: Down Arrow", "Key: Up Arrow"}, 1, 0x4F);
    run({"Key: Num Lock", "Key: Number Pad /", "Key: Number Pad *", "Key: Number Pad -", "Key: Number Pad +",
         "Key: Number Pad Enter"},
        1, 0x53);
    run({"Key: Number Pad 1", "Key: Number Pad 2", "Key: Number Pad 3", "Key: Number Pad 4", "Key: Number Pad 5",
         "Key: Number Pad 6", "Key: Number Pad 7", "Key: Number Pad 8", "Key: Number Pad 9"},
        1, 0x59);
    run({"Key: Number Pad 0", "Key: Number Pad ."}, 1, 0x62);
    run({"Key: \\ (ISO)", "Key: Menu"}, 1, 0x64);
    run({"Key: Left Control", "Key: Left Shift", "Key: Left Alt", "Key: Left Windows", "Key: Right Control",
         "Key: Right Shift", "Key: Right Alt", "Key: Right Windows"},
        4, 0xE0);
    // These codes are out of sequence, so they are listed: 670, 667, 669 and 668.
    add({"Key: Media Previous", "Key: Media Play/Pause", "Key: Media Next", "Key: Media Mute"}, 2,
        {0x9E, 0x9B, 0x9D, 0x9C});
    add({"Logo"}, 16, {0x01});
    add({"Lighting"}, 64, {0x99});
    run({"Key: G1", "Key: G2", "Key: G3", "Key: G4", "Key: G5"}, 3, 0x01);
    return want;
}
