#include "CMKeyboardDevices.h"

#include <array>
#include <initializer_list>
#include <vector>

namespace
{
// A run of key codes, first to last in steps; a single code is a run of one.
struct Run
{
    constexpr Run(uint32_t code) : first(code), last(code), step(1) {}
    constexpr Run(uint32_t first, uint32_t last, uint32_t step) : first(first), last(last), step(step) {}

    uint32_t first;
    uint32_t last;
    uint32_t step;
};

std::vector<uint32_t> Codes(std::initializer_list<Run> runs)
{
    std::vector<uint32_t> codes;
    for(const Run& run : runs)
    {
        for(uint32_t code = run.first; code <= run.last; code += run.step)
        {
            codes.push_back(code);
        }
    }
    return codes;
}

constexpr keyboard_led Key(const char* name, uint8_t row, uint8_t col, uint32_t value,
                           uint32_t opcode = KEYBOARD_OPCODE_INSERT_KEY)
{
    return keyboard_led{0, row, col, value, name, "", opcode};
}

constexpr uint32_t NEW_ROW = KEYBOARD_OPCODE_INSERT_ROW;

const cm_keyboard_zone KEYBOARD_ZONE = {"Keyboard", ZONE_TYPE_MATRIX};

// The second-generation full-size boards also name a default-layout overlay,
// which no protocol asks for.
std::map<int, std::vector<keyboard_led>> EmptyDefaultOverlay()
{
    return {{KEYBOARD_LAYOUT_DEFAULT, {}}};
}

const cm_keyboard_layout cm_layout_masterkeys_s = {
    KEYBOARD_SIZE_TKL,
    {Codes({{96, 99, 1}, 104, 105, 106, 112, 113, 114, 67, 68, 69, 102, 103, 107, 0, 1, 8, 9, 16, 17, 24, 25, 32,
            33, 40, 41, 48, 49, 56, 57, 64, 2, 3, 10, 11, 18, 19, 26, 27, 34, 35, 42, 43, 50, 51, 58, 59, 66, 4, 5,
            12, 13, 20, 21, 28, 29, 36, 37, 44, 45, 89, 52, 6, 100, 7, 14, 15, 22, 23, 30, 31, 38, 39, 46, 47, 61,
            91, 90, 92, 93, 94, 60, 95, 54, 63, 62, 70}),
     {}},
    {},
};

const cm_keyboard_layout cm_layout_masterkeys_l = {
    KEYBOARD_SIZE_FULL,
    {Codes({11, 22, 30, 25, 27, 7, 51, 57, 62, 86, 87, 83, 85, 79, 72, 0, 14, {15, 39, 8}, 38, 46, {47, 71, 8}, 70,
            54, 81, 3, 1, 2, 100, 108, 116, 118, 9, {8, 32, 8}, 33, 41, {40, 64, 8}, 65, 49, 82, 94, 92,
            {88, 112, 8}, 110, 17, {10, 34, 8}, 35, 43, {42, 66, 8}, 67, 68, 84, 97, 105, 113, 73, 19,
            {12, 36, 8}, 37, 45, 44, 52, 60, 69, 74, 80, 98, 106, 114, 111, 6, 90, 75, 91, 77, 78, 61, 4, 95, 93,
            5, 107, 115}),
     {}},
    {
        Key("Key: P1", 0, 17, 101),
        Key("Key: P2", 0, 18, 109),
        Key("Key: P3", 0, 19, 117),
        Key("Key: P4", 0, 20, 119),
    },
};

// 254 is beyond every colour frame: that key never lights. Code 0 is shared
// by two keys and "Key: M5".
const cm_keyboard_layout cm_layout_mk850 = {
    KEYBOARD_SIZE_FULL,
    {Codes({6, {27, 48, 7}, {62, 132, 7}, 7, {21, 98, 7}, {112, 133, 7}, 254, 147, 154, 161, 8, {22, 99, 7},
            {113, 162, 7}, 9, {23, 93, 7}, 0, 114, 142, 149, 156, 10, 0, {24, 87, 7}, 115, 129, {143, 164, 7}, 11,
            18, 25, 53, 81, 88, 95, {116, 144, 7}, 158}),
     {}},
    {
        Key("Key: Aim <|>", 0, 17, 146),
        Key("Key: Aim -", 0, 18, 153),
        Key("Key: Aim +", 0, 19, 160),
        Key("Key: M5", 1, 0, 0),
        Key("Key: M4", 2, 0, 1),
        Key("Key: M3", 3, 0, 2),
        Key("Key: M2", 4, 0, 3),
        Key("Key: M1", 5, 0, 4),
    },
};

std::vector<uint32_t> SK620Codes()
{
    return Codes({{8, 92, 7}, 106, 9, {23, 100, 7}, 10, {24, 108, 7}, {11, 109, 7}, 12, 19, 26, 54, {82, 110, 7}});
}

// The light bars round a sixty-percent board. "Light: Bottom 1" asks for a
// row the base layout does not have yet and is refused by the builder; the
// other bottom lights then form that row. The doubled "Light: Top 14" and the
// shared column 14 of the last two bottom lights are the keyboard's own.
std::vector<keyboard_led> SK620Edits()
{
    return {
        Key("Light: Top 1", 0, 0, 7, NEW_ROW),
        Key("Light: Top 2", 0, 1, 14),
        Key("Light: Top 3", 0, 2, 21),
        Key("Light: Top 4", 0, 3, 28),
        Key("Light: Top 5", 0, 4, 35),
        Key("Light: Top 6", 0, 5, 42),
        Key("Light: Top 7", 0, 6, 49),
        Key("Light: Top 8", 0, 7, 56),
        Key("Light: Top 9", 0, 8, 63),
        Key("Light: Top 10", 0, 9, 70),
        Key("Light: Top 11", 0, 10, 77),
        Key("Light: Top 12", 0, 11, 84),
        Key("Light: Top 13", 0, 12, 91),
        Key("Light: Top 14", 0, 13, 98),
        Key("Light: Top 14", 0, 14, 105),
        Key("Light: Left 1", 1, 0, 0),
        Key("Light: Left 2", 2, 0, 1),
        Key("Light: Left 3", 3, 0, 2),
        Key("Light: Left 4", 4, 0, 3),
        Key("Light: Left 5", 5, 0, 4),
        Key("Light: Right 1", 1, 16, 112),
        Key("Light: Right 2", 2, 16, 113),
        Key("Light: Right 3", 3, 16, 114),
        Key("Light: Right 4", 4, 16, 115),
        Key("Light: Right 5", 5, 16, 116),
        Key("Light: Bottom 1", 6, 0, 6, NEW_ROW),
        Key("Light: Bottom 2", 6, 1, 20),
        Key("Light: Bottom 3", 6, 2, 27),
        Key("Light: Bottom 4", 6, 3, 34),
        Key("Light: Bottom 5", 6, 4, 41),
        Key("Light: Bottom 6", 6, 5, 48),
        Key("Light: Bottom 7", 6, 6, 55),
        Key("Light: Bottom 8", 6, 7, 62),
        Key("Light: Bottom 9", 6, 8, 69),
        Key("Light: Bottom 10", 6, 9, 76),
        Key("Light: Bottom 11", 6, 10, 83),
        Key("Light: Bottom 12", 6, 11, 90),
        Key("Light: Bottom 13", 6, 12, 97),
        Key("Light: Bottom 14", 6, 13, 104),
        Key("Light: Bottom 15", 6, 14, 111),
        Key("Light: Bottom 16", 6, 14, 118),
    };
}

const cm_keyboard_layout cm_layout_sk620 = {KEYBOARD_SIZE_SIXTY, {SK620Codes(), {}}, SK620Edits()};
const cm_keyboard_layout cm_layout_sk622 = {KEYBOARD_SIZE_SIXTY, {SK620Codes(), {}}, SK620Edits()};

const cm_keyboard_layout cm_layout_sk630 = {
    KEYBOARD_SIZE_TKL,
    {Codes({9, {33, 57, 8}, {73, 153, 8}, 10, {26, 114, 8}, {130, 154, 8}, 11, {27, 115, 8}, {131, 155, 8}, 12,
            {28, 116, 8}, 132, {13, 101, 8}, 133, 149, 14, 22, 30, 62, 94, 102, 110, {134, 158, 8}}),
     {}},
    {},
};

const cm_keyboard_layout cm_layout_sk650 = {
    KEYBOARD_SIZE_FULL,
    {Codes({0, {24, 48, 8}, {64, 144, 8}, 1, {17, 105, 8}, {121, 177, 8}, 2, {18, 106, 8}, {122, 178, 8}, 3,
            {19, 107, 8}, 123, 155, 163, 171, 4, {20, 100, 8}, 124, 140, {156, 180, 8}, 5, 13, 21, 53, 85, 93, 101,
            {125, 149, 8}, 165, 173}),
     {}},
    {},
};

const cm_keyboard_layout cm_layout_sk652 = {
    KEYBOARD_SIZE_FULL,
    {Codes({9, {33, 57, 8}, {73, 153, 8}, 10, {26, 114, 8}, {130, 186, 8}, 11, {27, 115, 8}, {131, 187, 8}, 12,
            {28, 116, 8}, 132, 164, 172, 180, {13, 101, 8}, 133, 149, {165, 189, 8}, 14, 22, 30, 62, 94, 102, 110,
            {134, 158, 8}, 174, 182}),
     {}},
    {},
};

const cm_keyboard_layout cm_layout_mk730 = {
    KEYBOARD_SIZE_TKL,
    {Codes({7, {28, 49, 7}, {63, 133, 7}, 8, {22, 99, 7}, {113, 134, 7}, 9, {23, 100, 7}, {114, 135, 7}, 10,
            {24, 94, 7}, 108, 115, {11, 88, 7}, 116, 130, 12, 19, 26, 54, 82, 89, 96, {117, 138, 7}}),
     {}},
    {
        Key("Light: Left 1", 1, 0, 1),
        Key("Light: Left 2", 2, 0, 2),
        Key("Light: Left 3", 3, 0, 3),
        Key("Light: Left 4", 4, 0, 4),
        Key("Light: Right 1", 1, 18, 141),
        Key("Light: Right 2", 2, 18, 142),
        Key("Light: Right 3", 3, 18, 143),
        Key("Light: Right 4", 4, 18, 144),
        Key("Light: Bottom 1", 6, 1, 13, NEW_ROW),
        Key("Light: Bottom 2", 6, 2, 20),
        Key("Light: Bottom 3", 6, 3, 27),
        Key("Light: Bottom 4", 6, 4, 34),
        Key("Light: Bottom 5", 6, 5, 41),
        Key("Light: Bottom 6", 6, 6, 55),
        Key("Light: Bottom 7", 6, 7, 62),
        Key("Light: Logo", 6, 8, 69),
        Key("Light: Bottom 8", 6, 10, 76),
        Key("Light: Bottom 9", 6, 11, 90),
        Key("Light: Bottom 10", 6, 12, 104),
        Key("Light: Bottom 11", 6, 13, 111),
        Key("Light: Bottom 12", 6, 14, 118),
        Key("Light: Bottom 13", 6, 15, 125),
    },
};

const cm_keyboard_layout cm_layout_mk750 = {
    KEYBOARD_SIZE_FULL,
    {Codes({7, {28, 49, 7}, {63, 119, 7}, 136, 133, 8, {22, 99, 7}, {113, 134, 7}, 0, 148, 155, 162, 9,
            {23, 100, 7}, {114, 163, 7}, 10, {24, 94, 7}, 108, 115, 143, 150, 157, {11, 88, 7}, 116, 130,
            {144, 165, 7}, 12, 19, 26, 54, 82, 89, 96, {117, 138, 7}, 152, 159}),
     {}},
    {
        Key("Key: Media Mute", 0, 17, 140),
        Key("Key: Media Play/Pause", 0, 18, 147),
        Key("Key: Media Previous", 0, 19, 154),
        Key("Key: Media Next", 0, 20, 161),
        Key("Light: Left 1", 1, 0, 1),
        Key("Light: Left 2", 2, 0, 2),
        Key("Light: Left 3", 3, 0, 3),
        Key("Light: Left 4", 4, 0, 4),
        Key("Light: Right 1", 1, 22, 170),
        Key("Light: Right 2", 2, 22, 171),
        Key("Light: Right 3", 3, 22, 172),
        Key("Light: Right 4", 4, 22, 173),
        Key("Light: Bottom 1", 6, 1, 20, NEW_ROW),
        Key("Light: Bottom 2", 6, 2, 27),
        Key("Light: Bottom 3", 6, 3, 34),
        Key("Light: Bottom 4", 6, 4, 41),
        Key("Light: Bottom 5", 6, 5, 55),
        Key("Light: Bottom 6", 6, 6, 62),
        Key("Light: Bottom 7", 6, 7, 69),
        Key("Light: Bottom 8", 6, 8, 76),
        Key("Light: Bottom 9", 6, 9, 83),
        Key("Light: Bottom 10", 6, 10, 90),
        Key("Light: Bottom 11", 6, 11, 104),
        Key("Light: Bottom 12", 6, 12, 111),
        Key("Light: Bottom 13", 6, 13, 118),
        Key("Light: Bottom 14", 6, 14, 125),
        Key("Light: Bottom 15", 6, 15, 132),
        Key("Light: Bottom 16", 6, 16, 146),
        Key("Light: Bottom 17", 6, 17, 153),
        Key("Light: Bottom 18", 6, 18, 160),
    },
};

const cm_keyboard_layout cm_layout_ck530 = {
    KEYBOARD_SIZE_TKL,
    {Codes({6, 21, 27, 34, 41, {55, 125, 7}, 7, 15, 22, {28, 91, 7}, {105, 126, 7}, 8, 16, 23, {29, 92, 7},
            {106, 127, 7}, 9, 17, 24, {30, 93, 7}, 107, 10, 18, 25, {31, 87, 7}, 108, 122, 11, 12, 19, 46, 74, 81,
            88, {109, 130, 7}}),
     {}},
    {},
};

const cm_keyboard_layout cm_layout_ck530_v2 = {
    KEYBOARD_SIZE_TKL,
    {Codes({7, {28, 49, 7}, {63, 133, 7}, 8, {22, 99, 7}, {113, 134, 7}, 9, {23, 100, 7}, {114, 135, 7}, 10,
            {24, 94, 7}, 108, 115, {11, 74, 7}, 88, 81, 116, 130, 12, 19, 26, 54, 82, 89, 96, {117, 138, 7}}),
     {}},
    {},
};

const cm_keyboard_layout cm_layout_ck550_v2 = {
    KEYBOARD_SIZE_FULL,
    {Codes({0, {18, 36, 6}, {48, 108, 6}, 1, {13, 79, 6}, {91, 133, 6}, 2, {14, 80, 6}, {92, 134, 6}, 3,
            {15, 75, 6}, 87, 93, 117, 123, 129, {4, 70, 6}, 94, 106, {118, 136, 6}, 5, 11, 17, 41, 65, 71, 77,
            {95, 113, 6}, 125, 131}),
     EmptyDefaultOverlay()},
    {
        Key("Indicator: N", 0, 17, 120),
        Key("Indicator: C", 0, 18, 126),
        Key("Indicator: S", 0, 19, 132),
    },
};

const cm_keyboard_layout cm_layout_ck550_v1 = {
    KEYBOARD_SIZE_FULL,
    {Codes({0, {18, 36, 6}, {48, 108, 6}, 1, {13, 79, 6}, {91, 133, 6}, 2, {14, 80, 6}, {92, 134, 6}, 3,
            {15, 81, 6}, 93, 117, 123, 129, {4, 70, 6}, 94, 106, {118, 136, 6}, 5, 11, 17, 41, 65, 71, 77,
            {95, 113, 6}, 125, 131}),
     EmptyDefaultOverlay()},
    {},
};

const std::array<cm_keyboard_device, 18> DEVICES = {{
    {0x003C, &KEYBOARD_ZONE, &cm_layout_masterkeys_s},
    {0x003B, &KEYBOARD_ZONE, &cm_layout_masterkeys_l},
    {0x0069, &KEYBOARD_ZONE, &cm_layout_mk850},
    {0x0159, &KEYBOARD_ZONE, &cm_layout_sk620},
    {0x0157, &KEYBOARD_ZONE, &cm_layout_sk620},
    {0x014B, &KEYBOARD_ZONE, &cm_layout_sk622},
    {0x0149, &KEYBOARD_ZONE, &cm_layout_sk622},
    {0x0089, &KEYBOARD_ZONE, &cm_layout_sk630},
    {0x008D, &KEYBOARD_ZONE, &cm_layout_sk650},
    {0x015D, &KEYBOARD_ZONE, &cm_layout_sk652},
    {0x01AB, &KEYBOARD_ZONE, &cm_layout_sk652},
    {0x008F, &KEYBOARD_ZONE, &cm_layout_mk730},
    {0x0067, &KEYBOARD_ZONE, &cm_layout_mk750},
    {0x009F, &KEYBOARD_ZONE, &cm_layout_ck530},
    {0x0147, &KEYBOARD_ZONE, &cm_layout_ck530_v2},
    {0x0145, &KEYBOARD_ZONE, &cm_layout_ck550_v2},
    {0x007F, &KEYBOARD_ZONE, &cm_layout_ck550_v1},
    // The Pro L White has the Pro S's tenkeyless record.
    {0x0047, &KEYBOARD_ZONE, &cm_layout_masterkeys_s},
}};
}

const std::span<const cm_keyboard_device> cm_keyboard_device_list = DEVICES;

std::optional<std::size_t> FindCMKeyboardDevice(uint16_t product_id)
{
    for(std::size_t i = 0; i < cm_keyboard_device_list.size(); i++)
    {
        if(cm_keyboard_device_list[i].product_id == product_id)
        {
            return i;
        }
    }
    return std::nullopt;
}
