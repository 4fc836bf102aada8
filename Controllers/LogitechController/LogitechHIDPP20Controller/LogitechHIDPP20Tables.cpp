/*
 * Holds the fixed tables that tie key and LED names to device ids, and the small lookups that pick
 * the row for one device. Two builder functions fill the name-to-id maps once during static
 * initialization; the other tables are literal data, some of them copying edit lists defined above
 * them. Lookups by product take two product ids and scan their table through one shared template,
 * while mice are matched by a part of their name. A lookup without a match gives a null pointer or
 * an empty list, and unlisted location or layout codes fall back to a generated name or to ANSI.
 */
#include "LogitechHIDPP20Tables.h"

#include <cstdio>

namespace
{
// Marks a matrix cell without an LED. It is the largest uint32_t, so it cannot collide with a real
// LED index, which counts up from 0.
constexpr uint32_t NO_LED = 0xFFFFFFFF;

// Up to id 103 the ids equal the HID keyboard usage minus 3: A is usage 4 and id 1, Enter is usage
// 40 and id 37, F15 is usage 106 and id 103. The modifiers break that rule and run from 104 to
// 111, and the media, G and logo ids follow no usage, so one subtraction cannot replace the table.
std::map<std::string, uint8_t> BuildPerKeyIds()
{
    std::map<std::string, uint8_t> m;
    for(int i = 0; i < 26; i++)
    {
        m[std::string("Key: ") + static_cast<char>('A' + i)] = static_cast<uint8_t>(1 + i);
    }
    for(int i = 1; i <= 9; i++)
    {
        m["Key: " + std::to_string(i)] = static_cast<uint8_t>(26 + i);
    }
    // Zero follows nine on the device, as it does in the HID usages, so it cannot be part of the
    // loop: 1 to 9 take 27 to 35 and 0 takes 36.
    m["Key: 0"] = 36;
    const char* const main_keys[] = {"Key: Enter", "Key: Escape", "Key: Backspace", "Key: Tab", "Key: Space",
                                     "Key: -",     "Key: =",      "Key: [",         "Key: ]",   "Key: \\ (ANSI)",
                                     "Key: #"};
    // The id comes from the position in the array, so the order of the names is data. The loop
    // bound must equal the array length: a larger bound reads past the end, a smaller one drops
    // keys.
    for(int i = 0; i < 11; i++)
    {
        m[main_keys[i]] = static_cast<uint8_t>(37 + i);
    }
    // The ISO backslash is a separate key from the ANSI one, which got 46 in the loop above, so
    // the two names must stay distinct.
    m["Key: \\ (ISO)"]                = 97;
    const char* const punctuation[] = {"Key: ;", "Key: '", "Key: `", "Key: ,", "Key: .", "Key: /", "Key: Caps Lock"};
    for(int i = 0; i < 7; i++)
    {
        m[punctuation[i]] = static_cast<uint8_t>(48 + i);
    }
    for(int i = 1; i <= 12; i++)
    {
        m["Key: F" + std::to_string(i)] = static_cast<uint8_t>(54 + i);
    }
    const char* const nav[] = {"Key: Print Screen", "Key: Scroll Lock", "Key: Pause/Break", "Key: Insert",
                               "Key: Home",         "Key: Page Up",     "Key: Delete",      "Key: End",
                               "Key: Page Down",    "Key: Right Arrow", "Key: Left Arrow",  "Key: Down Arrow",
                               "Key: Up Arrow"};
    for(int i = 0; i < 13; i++)
    {
        m[nav[i]] = static_cast<uint8_t>(67 + i);
    }
    // Right Windows gets the same id below, 104 + 7 = 111. Two names thus lead to one id, and
    // inverting this map would lose one of them.
    m["Key: Right Fn"]         = 111;
    m["Key: Menu"]             = 98;
    m["Key: Power"]            = 99;
    m["Key: Number Pad ="]     = 100;
    m["Key: F13"]              = 101;
    m["Key: F14"]              = 102;
    m["Key: F15"]              = 103;
    const char* const pad[]  = {"Key: Num Lock", "Key: Number Pad /", "Key: Number Pad *", "Key: Number Pad -",
                                "Key: Number Pad +", "Key: Number Pad Enter"};
    for(int i = 0; i < 6; i++)
    {
        m[pad[i]] = static_cast<uint8_t>(80 + i);
    }
    for(int i = 1; i <= 9; i++)
    {
        m["Key: Number Pad " + std::to_string(i)] = static_cast<uint8_t>(85 + i);
    }
    m["Key: Number Pad 0"]    = 95;
    m["Key: Number Pad ."]    = 96;
    const char* const mods[] = {"Key: Left Control",  "Key: Left Shift",  "Key: Left Alt",  "Key: Left Windows",
                                "Key: Right Control", "Key: Right Shift", "Key: Right Alt", "Key: Right Windows"};
    for(int i = 0; i < 8; i++)
    {
        m[mods[i]] = static_cast<uint8_t>(104 + i);
    }
    m["Key: Brightness"]       = 153;
    m["Key: Media Play/Pause"] = 155;
    m["Key: Media Mute"]       = 156;
    m["Key: Media Next"]       = 157;
    m["Key: Media Previous"]   = 158;
    for(int i = 1; i <= 5; i++)
    {
        m["Key: G" + std::to_string(i)] = static_cast<uint8_t>(179 + i);
    }
    m["Logo"] = 210;
    return m;
}

// Same key names as above for the most part, but with plain HID usages as ids. Names missing here,
// such as the media and G keys, reach the 0x8080 keyboards through the per-model edits, which
// carry their own packed ids.
std::map<std::string, uint8_t> BuildHidUsages()
{
    std::map<std::string, uint8_t> m;
    for(int i = 0; i < 26; i++)
    {
        m[std::string("Key: ") + static_cast<char>('A' + i)] = static_cast<uint8_t>(0x04 + i);
    }
    for(int i = 1; i <= 9; i++)
    {
        m["Key: " + std::to_string(i)] = static_cast<uint8_t>(0x1D + i);
    }
    m["Key: 0"]                    = 0x27;
    const char* const from_enter[] = {"Key: Enter", "Key: Escape", "Key: Backspace", "Key: Tab",      "Key: Space",
                                      "Key: -",     "Key: =",      "Key: [",         "Key: ]",        "Key: \\ (ANSI)",
                                      "Key: #",     "Key: ;",      "Key: '",         "Key: `",        "Key: ,",
                                      "Key: .",     "Key: /",      "Key: Caps Lock"};
    for(int i = 0; i < 18; i++)
    {
        m[from_enter[i]] = static_cast<uint8_t>(0x28 + i);
    }
    for(int i = 1; i <= 12; i++)
    {
        m["Key: F" + std::to_string(i)] = static_cast<uint8_t>(0x39 + i);
    }
    const char* const from_print[] = {
        "Key: Print Screen",  "Key: Scroll Lock",    "Key: Pause/Break",  "Key: Insert",          "Key: Home",
        "Key: Page Up",       "Key: Delete",         "Key: End",          "Key: Page Down",       "Key: Right Arrow",
        "Key: Left Arrow",    "Key: Down Arrow",     "Key: Up Arrow",     "Key: Num Lock",        "Key: Number Pad /",
        "Key: Number Pad *",  "Key: Number Pad -",   "Key: Number Pad +", "Key: Number Pad Enter", "Key: Number Pad 1",
        "Key: Number Pad 2",  "Key: Number Pad 3",   "Key: Number Pad 4", "Key: Number Pad 5",    "Key: Number Pad 6",
        "Key: Number Pad 7",  "Key: Number Pad 8",   "Key: Number Pad 9", "Key: Number Pad 0",    "Key: Number Pad .",
        "Key: \\ (ISO)",      "Key: Menu"};
    // One unbroken run from 0x46 (Print Screen) to 0x65 (Menu). A name added or removed in the
    // middle would shift the usage of each key after it.
    for(int i = 0; i < 32; i++)
    {
        m[from_print[i]] = static_cast<uint8_t>(0x46 + i);
    }
    m["Key: _"]       = 0x87;
    m["Keypad Comma"] = 0x85;
    const char* const mods[] = {"Key: Left Control",  "Key: Left Shift",  "Key: Left Alt",  "Key: Left Windows",
                                "Key: Right Control", "Key: Right Shift", "Key: Right Alt", "Key: Right Windows"};
    for(int i = 0; i < 8; i++)
    {
        m[mods[i]] = static_cast<uint8_t>(0xE0 + i);
    }
    // Shares usage 0xE7 with Right Windows, the last entry of the loop above.
    m["Key: Right Fn"] = 0xE7;
    return m;
}

// Builds one layout edit in zone 0. Assigning the fields by name keeps the tables independent of
// the member order in keyboard_led. The value is passed through untouched: a bare zone id in the
// 0x8081 tables, a packed type and id in the 0x8080 ones.
keyboard_led Edit(uint8_t row, uint8_t col, uint32_t value, const char* name, uint32_t opcode)
{
    keyboard_led k;
    k.zone   = 0;
    k.row    = row;
    k.col    = col;
    k.value  = value;
    k.name   = name;
    k.opcode = opcode;
    return k;
}

constexpr uint32_t INS = KEYBOARD_OPCODE_INSERT_KEY;
constexpr uint32_t ROW = KEYBOARD_OPCODE_INSERT_ROW;
constexpr uint32_t SWP = KEYBOARD_OPCODE_SWAP_KEY;

// The high byte of a value is the key type and the low byte the key id: 0x4005 is id 5 of type
// 0x40, and 0x02E2 is id 0xE2 of type 0x02. The entry that inserts a row stands first, and the
// later row numbers count that new row as row 0.
const std::vector<keyboard_led> EDITS_A = {
    Edit(0, 0, 0x1001, "Logo", ROW),
    Edit(0, 12, 0x4005, "Num Lock Indicator", INS),
    Edit(0, 13, 0x4003, "Caps Lock Indicator", INS),
    Edit(0, 14, 0x4004, "Scroll Lock Indicator", INS),
    Edit(0, 16, 0x4002, "Game Mode", INS),
    Edit(0, 18, 0x4001, "Lighting", INS),
    Edit(0, 19, 0x02E2, "Key: Media Mute", INS),
    Edit(1, 17, 0x02CD, "Key: Media Play/Pause", INS),
    Edit(1, 18, 0x02B7, "Key: Media Stop", INS),
    Edit(1, 19, 0x02B6, "Key: Media Previous", INS),
    Edit(1, 20, 0x02B5, "Key: Media Next", INS),
};

// Used by the one model below that is not full size. It has no Num Lock indicator, so the
// remaining indicators sit one column further left than in the list above, and it adds no media
// keys.
const std::vector<keyboard_led> EDITS_B = {
    Edit(0, 0, 0x1001, "Logo", ROW),
    Edit(0, 12, 0x4003, "Caps Lock Indicator", INS),
    Edit(0, 13, 0x4004, "Scroll Lock Indicator", INS),
    Edit(0, 15, 0x4002, "Game Mode", INS),
    Edit(0, 16, 0x4001, "Lighting", INS),
};

// Adds no row: both indicators go into the row 0 that the layout already has.
const std::vector<keyboard_led> EDITS_C = {
    Edit(0, 17, 0x4003, "Caps Lock Indicator", INS),
    Edit(0, 18, 0x4002, "Game Mode Indicator", INS),
};

// Here a G key opens the new row instead of the logo. The logo and G1 to G5 then form an extra
// column 0 on rows 1 to 6.
const std::vector<keyboard_led> EDITS_D = {
    Edit(0, 3, 0x0406, "Key: G6", ROW),   Edit(0, 4, 0x0407, "Key: G7", INS), Edit(0, 5, 0x0408, "Key: G8", INS),
    Edit(0, 6, 0x0409, "Key: G9", INS),   Edit(1, 0, 0x1001, "Logo", INS),    Edit(2, 0, 0x0401, "Key: G1", INS),
    Edit(3, 0, 0x0402, "Key: G2", INS),   Edit(4, 0, 0x0403, "Key: G3", INS), Edit(5, 0, 0x0404, "Key: G4", INS),
    Edit(6, 0, 0x0405, "Key: G5", INS),   Edit(7, 3, 0x1002, "Nameplate", INS),
};

// Returns the first row whose pid equals either id, so table order decides when a and b match
// different rows. No table here has a row with pid 0, so passing 0 for an id that a device lacks
// matches nothing. The pointer refers into the static table and must not be freed.
template <typename Row> const Row* FindByPid(const std::vector<Row>& rows, uint16_t a, uint16_t b)
{
    for(const Row& r : rows)
    {
        if(r.pid == a || r.pid == b)
        {
            return &r;
        }
    }
    return nullptr;
}
}

// The extern declarations in the header give these const objects external linkage. Their
// initialization order against statics in other source files is unspecified, so such statics must
// not read them while they are being built themselves.
const std::map<std::string, uint8_t> KeyNameToPerKeyId = BuildPerKeyIds();
const std::map<std::string, uint8_t> KeyNameToHidUsage = BuildHidUsages();

const std::map<uint8_t, std::string> ExtraKeyNames = {
    {150, "Brightness"}, {152, "Media Play/Pause"}, {153, "Brightness"},    {154, "Media Next"},
    {155, "Media Play/Pause"}, {156, "Media Mute"}, {157, "Media Next"},    {158, "Media Previous"},
    {180, "G1"}, {181, "G2"}, {182, "G3"}, {183, "G4"}, {184, "G5"}, {185, "G6"}, {186, "G7"}, {187, "G8"},
    {188, "G9"}, {210, "Logo"},
};

// Values are bare 0x8081 zone ids. For 0xC359, rows 2 to 6 get a G key in column 0, and row 1 gets
// a nameless entry with value 0 in the same column.
const std::vector<HIDPP20PerKeyModelEdits> PerKeyModelEdits = {
    {0xC35B,
     {Edit(0, 5, 150, "Brightness", ROW), Edit(0, 10, 155, "Media Previous", INS),
      Edit(0, 11, 152, "Media Play/Pause", INS), Edit(0, 12, 154, "Media Next", INS),
      Edit(0, 13, 153, "Media Mute", INS)}},
    {0xC359,
     {Edit(0, 0, 210, "Logo", ROW), Edit(1, 0, 0, "", INS), Edit(2, 0, 180, "G1", INS), Edit(3, 0, 181, "G2", INS),
      Edit(4, 0, 182, "G3", INS), Edit(5, 0, 183, "G4", INS), Edit(6, 0, 184, "G5", INS), Edit(0, 3, 185, "G6", INS),
      Edit(0, 4, 186, "G7", INS), Edit(0, 5, 187, "G8", INS), Edit(0, 6, 188, "G9", INS),
      Edit(0, 8, 153, "Brightness", INS), Edit(0, 18, 158, "Media Previous", INS),
      Edit(0, 19, 155, "Media Play/Pause", INS), Edit(0, 20, 157, "Media Next", INS),
      Edit(0, 21, 156, "Media Mute", INS)}},
};

// The id set stays empty because the flag already covers all unclaimed ids.
const std::vector<HIDPP20PhantomModel> PerKeyPhantomModels = {{0xC35B, {}, true}};

// Each row copies its edit list during initialization. Objects in one source file are initialized
// from top to bottom, so the lists must stay defined above this table.
const std::vector<HIDPP20VeryLongModel> VeryLongFrameModels = {
    {0xC331, true, EDITS_A, true}, {0xC337, true, EDITS_A, true}, {0xC333, true, EDITS_A, true},
    {0xC338, true, EDITS_A, true}, {0xC342, true, EDITS_C, true}, {0xC33C, true, EDITS_C, true},
    {0xC32B, true, EDITS_D, true}, {0xC335, true, EDITS_D, true}, {0xC339, false, EDITS_B, true},
};

// On ABNT2 the semicolon key takes type 1, id 0x38, which is the usage that the plain table gives
// to the slash. Both keys therefore need a swap together.
const layout_values RegionalOverlays8080 = {
    {},
    {{KEYBOARD_LAYOUT_ABNT2, {Edit(4, 11, 0x0138, "Key: ;", SWP), Edit(4, 12, 0x0188, "Key: /", SWP)}}},
};

// The map has height times width cells, here 3 * 7 = 21, stored row by row, and each cell holds an
// index into the LED names. The first cell is 2, so the top left corner shows LED C.
const std::vector<HIDPP20NamedLayout> NamedMouseLayouts = {
    {"G502 X",
     3,
     7,
     {"LED A", "LED B", "LED C", "LED D", "LED E", "LED F", "LED G", "LED H"},
     {2, NO_LED, NO_LED, NO_LED, NO_LED, NO_LED, 1,      //
      NO_LED, 3, 7, 6, 5, 4, NO_LED,                     //
      NO_LED, NO_LED, NO_LED, NO_LED, NO_LED, NO_LED, 0}},
};

// The two earcups divide zone ids 1 to 8 between them without overlap, four for each 2 by 2
// matrix.
const std::vector<HIDPP20HeadsetLayout> HeadsetLayouts = {
    {0x0B18,
     {{"Left Earcup", 2, 2, {0, 1, 2, 3}, {8, 7, 4, 3}}, {"Right Earcup", 2, 2, {0, 1, 2, 3}, {6, 5, 2, 1}}}},
};

std::string ClusterLocationName(uint16_t location)
{
    switch(location)
    {
    case 1:
        return "Primary";
    case 2:
        return "Logo";
    case 3:
        return "Left Side";
    case 4:
        return "Right Side";
    case 5:
        return "Combined";
    default:
        break;
    }
    // Locations 6 to 11 become Primary 1 to Primary 6, so location 8 reads Primary 3.
    if(location >= 6 && location <= 11)
    {
        return "Primary " + std::to_string(location - 5);
    }
    // A uint16_t prints as four hex digits, so the text takes 11 characters plus the terminator
    // and fits.
    char text[16];
    snprintf(text, sizeof(text), "Zone 0x%04X", location);
    return text;
}

// Only locations 1 to 4 differ from the cluster names; 5 still reads Combined and 6 reads Primary
// 1.
std::string SpeakerLocationName(uint16_t location)
{
    switch(location)
    {
    case 1:
        return "Left Front";
    case 2:
        return "Right Front";
    case 3:
        return "Left Rear";
    case 4:
        return "Right Rear";
    default:
        return ClusterLocationName(location);
    }
}

const HIDPP20NamedLayout* FindNamedMouseLayout(const std::string& device_name)
{
    for(const HIDPP20NamedLayout& row : NamedMouseLayouts)
    {
        // The row name may appear anywhere in the device name, and the first hit wins. A row with
        // an empty name would match every device, so it would have to come last.
        if(row.name.empty() || device_name.find(row.name) != std::string::npos)
        {
            return &row;
        }
    }
    return nullptr;
}

const HIDPP20HeadsetLayout* FindHeadsetLayout(uint16_t a, uint16_t b)
{
    return FindByPid(HeadsetLayouts, a, b);
}

// Returns a copy, unlike the other lookups, so the caller may change the list freely; an empty
// list stands for a model without edits.
std::vector<keyboard_led> FindPerKeyModelEdits(uint16_t a, uint16_t b)
{
    const HIDPP20PerKeyModelEdits* row = FindByPid(PerKeyModelEdits, a, b);
    return row ? row->edits : std::vector<keyboard_led>();
}

const HIDPP20PhantomModel* FindPerKeyPhantomModel(uint16_t a, uint16_t b)
{
    return FindByPid(PerKeyPhantomModels, a, b);
}

const HIDPP20VeryLongModel* FindVeryLongFrameModel(uint16_t a, uint16_t b)
{
    return FindByPid(VeryLongFrameModels, a, b);
}

// Codes not listed keep ANSI QWERTY from the initializer. For example, no numeric pad and code 4
// give TKL with ISO QWERTZ.
HIDPP20KeyboardShape GetKeyboardSizeAndLayout(bool has_numpad, uint8_t layout_code)
{
    HIDPP20KeyboardShape shape{has_numpad ? KEYBOARD_SIZE_FULL : KEYBOARD_SIZE_TKL, KEYBOARD_LAYOUT_ANSI_QWERTY};
    switch(layout_code)
    {
    case 2: case 3: case 8: case 14: case 15: case 22: case 26: case 29: case 31: case 33: case 36: case 55:
        shape.layout = KEYBOARD_LAYOUT_ISO_QWERTY;
        break;
    case 4: case 13: case 20: case 25: case 65:
        shape.layout = KEYBOARD_LAYOUT_ISO_QWERTZ;
        break;
    case 5: case 17:
        shape.layout = KEYBOARD_LAYOUT_ISO_AZERTY;
        break;
    case 10:
        shape.layout = KEYBOARD_LAYOUT_JIS;
        break;
    case 56:
        shape.layout = KEYBOARD_LAYOUT_ABNT2;
        break;
    default:
        break;
    }
    return shape;
}
