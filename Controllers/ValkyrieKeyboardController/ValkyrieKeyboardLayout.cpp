#include "ValkyrieKeyboardLayout.h"

namespace
{
struct KeyRow
{
    ValkyrieKey key;
    bool        pro_has_it;
};

// Both models, in LED order; the Pro lacks four keys of the top row.
const KeyRow KEYS[] = {
    {{"Escape", 0, 0, 1}, true},
    {{"F1", 0, 2, 2}, true},
    {{"F2", 0, 3, 3}, true},
    {{"F3", 0, 4, 4}, true},
    {{"F4", 0, 5, 5}, true},
    {{"F5", 0, 7, 6}, true},
    {{"F6", 0, 8, 7}, true},
    {{"F7", 0, 9, 8}, true},
    {{"F8", 0, 10, 9}, true},
    {{"F9", 0, 12, 10}, true},
    {{"F10", 0, 13, 11}, true},
    {{"F11", 0, 14, 12}, true},
    {{"F12", 0, 15, 13}, true},
    {{"Delete", 0, 17, 119}, true},
    {{"Print Screen", 0, 18, 112}, false},
    {{"Pause/Break", 0, 19, 115}, false},
    {{"Home", 0, 20, 117}, false},
    {{"End", 0, 21, 120}, false},

    {{"`", 1, 0, 19}, true},
    {{"1", 1, 1, 20}, true},
    {{"2", 1, 2, 21}, true},
    {{"3", 1, 3, 22}, true},
    {{"4", 1, 4, 23}, true},
    {{"5", 1, 5, 24}, true},
    {{"6", 1, 6, 25}, true},
    {{"7", 1, 7, 26}, true},
    {{"8", 1, 8, 27}, true},
    {{"9", 1, 9, 28}, true},
    {{"0", 1, 10, 29}, true},
    {{"-", 1, 11, 30}, true},
    {{"+", 1, 12, 31}, true},
    {{"Backspace", 1, 13, 103}, true},
    {{"Insert", 1, 17, 116}, true},
    {{"Num Lock", 1, 18, 32}, true},
    {{"Number Pad /", 1, 19, 33}, true},
    {{"Number Pad *", 1, 20, 34}, true},
    {{"Number Pad -", 1, 21, 122}, true},

    {{"Tab", 2, 0, 37}, true},
    {{"Q", 2, 2, 38}, true},
    {{"W", 2, 3, 39}, true},
    {{"E", 2, 4, 40}, true},
    {{"R", 2, 5, 41}, true},
    {{"T", 2, 6, 42}, true},
    {{"Y", 2, 7, 43}, true},
    {{"U", 2, 8, 44}, true},
    {{"I", 2, 9, 45}, true},
    {{"O", 2, 10, 46}, true},
    {{"P", 2, 11, 47}, true},
    {{"[", 2, 12, 48}, true},
    {{"]", 2, 13, 49}, true},
    {{"\\", 2, 14, 67}, true},
    {{"Page Up", 2, 17, 118}, true},
    {{"Number Pad 7", 2, 18, 50}, true},
    {{"Number Pad 8", 2, 19, 51}, true},
    {{"Number Pad 9", 2, 20, 52}, true},
    {{"Number Pad +", 2, 21, 123}, true},

    {{"Caps Lock", 3, 0, 55}, true},
    {{"A", 3, 3, 56}, true},
    {{"S", 3, 4, 57}, true},
    {{"D", 3, 5, 58}, true},
    {{"F", 3, 6, 59}, true},
    {{"G", 3, 7, 60}, true},
    {{"H", 3, 8, 61}, true},
    {{"J", 3, 9, 62}, true},
    {{"K", 3, 10, 63}, true},
    {{"L", 3, 11, 64}, true},
    {{";", 3, 12, 65}, true},
    {{"'", 3, 14, 66}, true},
    {{"Enter", 3, 15, 85}, true},
    {{"Page Down", 3, 17, 121}, true},
    {{"Number Pad 4", 3, 18, 68}, true},
    {{"Number Pad 5", 3, 19, 69}, true},
    {{"Number Pad 6", 3, 20, 70}, true},

    {{"Left Shift", 4, 0, 73}, true},
    {{"Z", 4, 3, 74}, true},
    {{"X", 4, 4, 75}, true},
    {{"C", 4, 5, 76}, true},
    {{"V", 4, 6, 77}, true},
    {{"B", 4, 7, 78}, true},
    {{"N", 4, 8, 79}, true},
    {{"M", 4, 9, 80}, true},
    {{",", 4, 10, 81}, true},
    {{".", 4, 11, 82}, true},
    {{"/", 4, 12, 83}, true},
    {{"Right Shift", 4, 13, 84}, true},
    {{"Up Arrow", 4, 16, 101}, true},
    {{"Number Pad 1", 4, 18, 86}, true},
    {{"Number Pad 2", 4, 19, 87}, true},
    {{"Number Pad 3", 4, 20, 88}, true},
    {{"Number Pad Enter", 4, 21, 106}, true},

    {{"Left Control", 5, 0, 91}, true},
    {{"Left Windows", 5, 1, 92}, true},
    {{"Left Alt", 5, 2, 93}, true},
    {{"Space", 5, 7, 94}, true},
    {{"Right Alt", 5, 12, 95}, true},
    {{"Right Fn", 5, 13, 96}, true},
    {{"Right Control", 5, 14, 98}, true},
    {{"Left Arrow", 5, 15, 99}, true},
    {{"Down Arrow", 5, 16, 100}, true},
    {{"Right Arrow", 5, 17, 102}, true},
    {{"Number Pad 0", 5, 19, 104}, true},
    {{"Number Pad .", 5, 20, 105}, true},
};

std::vector<ValkyrieKey> KeysOf(bool pro)
{
    std::vector<ValkyrieKey> out;
    for(const KeyRow& row : KEYS)
    {
        if(!pro || row.pro_has_it)
        {
            out.push_back(row.key);
        }
    }
    return out;
}
}

const std::vector<ValkyrieKey>& ValkyrieKeys(int interface_number)
{
    static const std::vector<ValkyrieKey> vk99     = KeysOf(false);
    static const std::vector<ValkyrieKey> vk99_pro = KeysOf(true);
    return interface_number == VALKYRIE_PRO_INTERFACE ? vk99_pro : vk99;
}
