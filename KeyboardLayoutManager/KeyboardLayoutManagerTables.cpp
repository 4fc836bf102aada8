#include "KeyboardLayoutManager.h"

// Shared key blocks and regional edit lists. Every record has zone 0 and value 0:
// adapters apply their key codes by index after the blocks are merged. The arrays
// are constant-initialised, so they exist before any static constructor runs.

namespace
{

constexpr uint32_t INS = KEYBOARD_OPCODE_INSERT_KEY;
constexpr uint32_t SWP = KEYBOARD_OPCODE_SWAP_KEY;
constexpr uint32_t RMV = KEYBOARD_OPCODE_REMOVE_KEY;
constexpr uint32_t ALT = KEYBOARD_OPCODE_ADD_ALT_NAME;

/*-----------------------------------------------------*\
| Main block, rows 1 to 5. It holds both the ANSI       |
| backslash and the ISO "#" and "\" keys; the regional  |
| lists take out the ones a layout lacks.               |
\*-----------------------------------------------------*/
constexpr keyboard_led main_block[] =
{
    { 0, 1,  0, 0, "Key: `",              "", INS },
    { 0, 1,  1, 0, "Key: 1",              "", INS },
    { 0, 1,  2, 0, "Key: 2",              "", INS },
    { 0, 1,  3, 0, "Key: 3",              "", INS },
    { 0, 1,  4, 0, "Key: 4",              "", INS },
    { 0, 1,  5, 0, "Key: 5",              "", INS },
    { 0, 1,  6, 0, "Key: 6",              "", INS },
    { 0, 1,  7, 0, "Key: 7",              "", INS },
    { 0, 1,  8, 0, "Key: 8",              "", INS },
    { 0, 1,  9, 0, "Key: 9",              "", INS },
    { 0, 1, 10, 0, "Key: 0",              "", INS },
    { 0, 1, 11, 0, "Key: -",              "", INS },
    { 0, 1, 12, 0, "Key: =",              "", INS },
    { 0, 1, 13, 0, "Key: Backspace",      "", INS },

    { 0, 2,  0, 0, "Key: Tab",            "", INS },
    { 0, 2,  1, 0, "Key: Q",              "", INS },
    { 0, 2,  2, 0, "Key: W",              "", INS },
    { 0, 2,  3, 0, "Key: E",              "", INS },
    { 0, 2,  4, 0, "Key: R",              "", INS },
    { 0, 2,  5, 0, "Key: T",              "", INS },
    { 0, 2,  6, 0, "Key: Y",              "", INS },
    { 0, 2,  7, 0, "Key: U",              "", INS },
    { 0, 2,  8, 0, "Key: I",              "", INS },
    { 0, 2,  9, 0, "Key: O",              "", INS },
    { 0, 2, 10, 0, "Key: P",              "", INS },
    { 0, 2, 11, 0, "Key: [",              "", INS },
    { 0, 2, 12, 0, "Key: ]",              "", INS },
    { 0, 2, 13, 0, "Key: \\ (ANSI)",      "", INS },

    { 0, 3,  0, 0, "Key: Caps Lock",      "", INS },
    { 0, 3,  1, 0, "Key: A",              "", INS },
    { 0, 3,  2, 0, "Key: S",              "", INS },
    { 0, 3,  3, 0, "Key: D",              "", INS },
    { 0, 3,  4, 0, "Key: F",              "", INS },
    { 0, 3,  5, 0, "Key: G",              "", INS },
    { 0, 3,  6, 0, "Key: H",              "", INS },
    { 0, 3,  7, 0, "Key: J",              "", INS },
    { 0, 3,  8, 0, "Key: K",              "", INS },
    { 0, 3,  9, 0, "Key: L",              "", INS },
    { 0, 3, 10, 0, "Key: ;",              "", INS },
    { 0, 3, 11, 0, "Key: '",              "", INS },
    { 0, 3, 12, 0, "Key: #",              "", INS },
    { 0, 3, 13, 0, "Key: Enter",          "", INS },

    { 0, 4,  0, 0, "Key: Left Shift",     "", INS },
    { 0, 4,  1, 0, "Key: \\ (ISO)",       "", INS },
    { 0, 4,  2, 0, "Key: Z",              "", INS },
    { 0, 4,  3, 0, "Key: X",              "", INS },
    { 0, 4,  4, 0, "Key: C",              "", INS },
    { 0, 4,  5, 0, "Key: V",              "", INS },
    { 0, 4,  6, 0, "Key: B",              "", INS },
    { 0, 4,  7, 0, "Key: N",              "", INS },
    { 0, 4,  8, 0, "Key: M",              "", INS },
    { 0, 4,  9, 0, "Key: ,",              "", INS },
    { 0, 4, 10, 0, "Key: .",              "", INS },
    { 0, 4, 11, 0, "Key: /",              "", INS },
    { 0, 4, 13, 0, "Key: Right Shift",    "", INS },

    { 0, 5,  0, 0, "Key: Left Control",   "", INS },
    { 0, 5,  1, 0, "Key: Left Windows",   "", INS },
    { 0, 5,  2, 0, "Key: Left Alt",       "", INS },
    { 0, 5,  6, 0, "Key: Space",          "", INS },
    { 0, 5, 10, 0, "Key: Right Alt",      "", INS },
    { 0, 5, 11, 0, "Key: Right Fn",       "", INS },
    { 0, 5, 12, 0, "Key: Menu",           "", INS },
    { 0, 5, 13, 0, "Key: Right Control",  "", INS },
};

constexpr keyboard_led fn_row_block[] =
{
    { 0, 0,  0, 0, "Key: Escape",         "", INS },
    { 0, 0,  2, 0, "Key: F1",             "", INS },
    { 0, 0,  3, 0, "Key: F2",             "", INS },
    { 0, 0,  4, 0, "Key: F3",             "", INS },
    { 0, 0,  5, 0, "Key: F4",             "", INS },
    { 0, 0,  6, 0, "Key: F5",             "", INS },
    { 0, 0,  7, 0, "Key: F6",             "", INS },
    { 0, 0,  8, 0, "Key: F7",             "", INS },
    { 0, 0,  9, 0, "Key: F8",             "", INS },
    { 0, 0, 10, 0, "Key: F9",             "", INS },
    { 0, 0, 11, 0, "Key: F10",            "", INS },
    { 0, 0, 12, 0, "Key: F11",            "", INS },
    { 0, 0, 13, 0, "Key: F12",            "", INS },
};

constexpr keyboard_led extras_block[] =
{
    { 0, 0, 14, 0, "Key: Print Screen",   "", INS },
    { 0, 0, 15, 0, "Key: Scroll Lock",    "", INS },
    { 0, 0, 16, 0, "Key: Pause/Break",    "", INS },

    { 0, 1, 14, 0, "Key: Insert",         "", INS },
    { 0, 1, 15, 0, "Key: Home",           "", INS },
    { 0, 1, 16, 0, "Key: Page Up",        "", INS },

    { 0, 2, 14, 0, "Key: Delete",         "", INS },
    { 0, 2, 15, 0, "Key: End",            "", INS },
    { 0, 2, 16, 0, "Key: Page Down",      "", INS },

    { 0, 4, 15, 0, "Key: Up Arrow",       "", INS },

    { 0, 5, 14, 0, "Key: Left Arrow",     "", INS },
    { 0, 5, 15, 0, "Key: Down Arrow",     "", INS },
    { 0, 5, 16, 0, "Key: Right Arrow",    "", INS },
};

constexpr keyboard_led numpad_block[] =
{
    { 0, 1, 17, 0, "Key: Num Lock",          "", INS },
    { 0, 1, 18, 0, "Key: Number Pad /",      "", INS },
    { 0, 1, 19, 0, "Key: Number Pad *",      "", INS },
    { 0, 1, 20, 0, "Key: Number Pad -",      "", INS },

    { 0, 2, 17, 0, "Key: Number Pad 7",      "", INS },
    { 0, 2, 18, 0, "Key: Number Pad 8",      "", INS },
    { 0, 2, 19, 0, "Key: Number Pad 9",      "", INS },
    { 0, 2, 20, 0, "Key: Number Pad +",      "", INS },

    { 0, 3, 17, 0, "Key: Number Pad 4",      "", INS },
    { 0, 3, 18, 0, "Key: Number Pad 5",      "", INS },
    { 0, 3, 19, 0, "Key: Number Pad 6",      "", INS },

    { 0, 4, 17, 0, "Key: Number Pad 1",      "", INS },
    { 0, 4, 18, 0, "Key: Number Pad 2",      "", INS },
    { 0, 4, 19, 0, "Key: Number Pad 3",      "", INS },
    { 0, 4, 20, 0, "Key: Number Pad Enter",  "", INS },

    { 0, 5, 18, 0, "Key: Number Pad 0",      "", INS },
    { 0, 5, 19, 0, "Key: Number Pad .",      "", INS },
};

/*-----------------------------------------------------*\
| Regional edit lists                                   |
\*-----------------------------------------------------*/
constexpr keyboard_led ansi_edits[] =
{
    { 0, 3, 12, 0, "", "", SWP },       // "Key: #"
    { 0, 4,  1, 0, "", "", SWP },       // "Key: \ (ISO)"
};

constexpr keyboard_led iso_edits[] =
{
    { 0, 2, 13, 0, "", "", SWP },       // "Key: \ (ANSI)"
};

// QWERTZ, AZERTY and JIS boards have the tall ISO Enter, so the ANSI
// backslash beside it goes as on ISO.
constexpr keyboard_led qwertz_edits[] =
{
    { 0, 2, 13, 0, "", "",              SWP },
    { 0, 3, 12, 0, "", "Key: #",        ALT },
    { 0, 4,  1, 0, "", "Key: < >",      ALT },
    { 0, 1,  0, 0, "", "Key: ^",        ALT },
    { 0, 1, 11, 0, "", "Key: ß",        ALT },
    { 0, 1, 12, 0, "", "Key: `",        ALT },
    { 0, 2,  6, 0, "", "Key: Z",        ALT },
    { 0, 2, 11, 0, "", "Key: Ü",        ALT },
    { 0, 2, 12, 0, "", "Key: +",        ALT },
    { 0, 3, 10, 0, "", "Key: Ö",        ALT },
    { 0, 3, 11, 0, "", "Key: Ä",        ALT },
    { 0, 4,  2, 0, "", "Key: Y",        ALT },
    { 0, 4, 11, 0, "", "Key: -",        ALT },
};

constexpr keyboard_led azerty_edits[] =
{
    { 0, 2, 13, 0, "", "",              SWP },
    { 0, 3, 12, 0, "", "Key: *",        ALT },
    { 0, 4,  1, 0, "", "Key: < >",      ALT },
    { 0, 1,  0, 0, "", "Key: ²",        ALT },
    { 0, 1,  1, 0, "", "Key: &",        ALT },
    { 0, 1,  2, 0, "", "Key: é",        ALT },
    { 0, 1,  3, 0, "", "Key: \"",       ALT },
    { 0, 1,  4, 0, "", "Key: '",        ALT },
    { 0, 1,  5, 0, "", "Key: (",        ALT },
    { 0, 1,  6, 0, "", "Key: -",        ALT },
    { 0, 1,  7, 0, "", "Key: è",        ALT },
    { 0, 1,  8, 0, "", "Key: _",        ALT },
    { 0, 1,  9, 0, "", "Key: ç",        ALT },
    { 0, 1, 10, 0, "", "Key: à",        ALT },
    { 0, 1, 11, 0, "", "Key: )",        ALT },
    { 0, 2,  1, 0, "", "Key: A",        ALT },
    { 0, 2,  2, 0, "", "Key: Z",        ALT },
    { 0, 2, 11, 0, "", "Key: ^",        ALT },
    { 0, 2, 12, 0, "", "Key: $",        ALT },
    { 0, 3,  1, 0, "", "Key: Q",        ALT },
    { 0, 3, 10, 0, "", "Key: M",        ALT },
    { 0, 3, 11, 0, "", "Key: ù",        ALT },
    { 0, 4,  2, 0, "", "Key: W",        ALT },
    { 0, 4,  8, 0, "", "Key: ,",        ALT },
    { 0, 4,  9, 0, "", "Key: ;",        ALT },
    { 0, 4, 10, 0, "", "Key: :",        ALT },
    { 0, 4, 11, 0, "", "Key: !",        ALT },
};

// The JIS legends are alternate names. (4, 12) holds no key in the shared
// blocks, so its legend finds nothing to name.
constexpr keyboard_led jis_edits[] =
{
    { 0, 2, 13, 0, "", "",              SWP },
    { 0, 3, 12, 0, "", "Key: ]",        ALT },
    { 0, 4, 12, 0, "", "Key: \\",       ALT },
    { 0, 1, 12, 0, "", "Key: ^",        ALT },
    { 0, 2, 11, 0, "", "Key: @",        ALT },
    { 0, 2, 12, 0, "", "Key: [",        ALT },
    { 0, 3, 11, 0, "", "Key: :",        ALT },
};

constexpr keyboard_led abnt2_edits[] =
{
    { 0, 1,  0, 0, "",       "Key: '",   ALT },
    { 0, 2, 11, 0, "",       "Key: ´ `", ALT },
    { 0, 2, 12, 0, "",       "Key: [",   ALT },
    { 0, 3, 10, 0, "",       "Key: ç",   ALT },
    { 0, 3, 11, 0, "",       "Key: ~",   ALT },
    { 0, 3, 12, 0, "",       "Key: ]",   ALT },
    { 0, 4, 11, 0, "Key: ;", "",         INS },
    { 0, 2, 13, 0, "",       "",         SWP },     // "Key: \ (ANSI)"
    { 0, 4, 13, 0, "",       "",         RMV },     // the gap left of Right Shift
};

} // namespace

constinit const std::span<const keyboard_led> keyboard_zone_main{main_block};
constinit const std::span<const keyboard_led> keyboard_zone_fn_row{fn_row_block};
constinit const std::span<const keyboard_led> keyboard_zone_extras{extras_block};
constinit const std::span<const keyboard_led> keyboard_zone_numpad{numpad_block};

constinit const std::span<const keyboard_led> keyboard_regional_ansi{ansi_edits};
constinit const std::span<const keyboard_led> keyboard_regional_iso{iso_edits};
constinit const std::span<const keyboard_led> keyboard_regional_qwertz{qwertz_edits};
constinit const std::span<const keyboard_led> keyboard_regional_azerty{azerty_edits};
constinit const std::span<const keyboard_led> keyboard_regional_jis{jis_edits};
constinit const std::span<const keyboard_led> keyboard_regional_abnt2{abnt2_edits};
