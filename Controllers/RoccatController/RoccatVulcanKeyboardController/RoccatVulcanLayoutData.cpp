// Key layout data of the Vulcan keyboards: grids row by row ("·" an empty
// cell), LED orders and "label value" lists, cells separated by " | ".

#include "RoccatVulcanLayoutData.h"

namespace RoccatVulcanLayoutData
{
// Rows may be shorter than 24 cells, because the grid builder pads them on the right; what counts
// is the position from the left. FullAnsi, AddMedia and Tkl overwrite cells by fixed row and
// column, for example row 2, column 14, so a cell inserted or dropped here shifts what they hit.
const char* const FULL_ISO_ROWS[] = {
    "Escape | · | F1 | F2 | F3 | F4 | · | F5 | F6 | F7 | F8 | F9 | F10 | F11 | F12 | · | Print Screen | Scroll Lock | Pause/Break",
    "` | 1 | 2 | 3 | 4 | 5 | 6 | 7 | 8 | 9 | 0 | - | = | Backspace | · | · | Insert | Home | Page Up | · | Num Lock | Number Pad / | Number Pad * | Number Pad -",
    "Tab | · | Q | W | E | R | T | Y | U | I | O | P | [ | ] | · | · | Delete | End | Page Down | · | Number Pad 7 | Number Pad 8 | Number Pad 9 | Number Pad +",
    "Caps Lock | · | A | S | D | F | G | H | J | K | L | ; | ' | # | Enter (ISO) | · | · | · | · | · | Number Pad 4 | Number Pad 5 | Number Pad 6",
    "Left Shift | \\ (ISO) | Z | X | C | V | B | N | M | , | . | / | · | Right Shift | · | · | · | Up Arrow | · | · | Number Pad 1 | Number Pad 2 | Number Pad 3 | Number Pad Enter",
    "Left Control | Left Windows | Left Alt | · | · | · | Space | · | · | · | Right Alt | Right Fn | Menu | · | Right Control | · | Left Arrow | Down Arrow | Right Arrow | · | Number Pad 0 | · | Number Pad .",
};

// Nineteen columns, without a number pad. The bottom row is not the full-size one cut short: Right
// Alt sits in column 11 instead of 10, which puts Right Fn, Menu and Right Control in columns 12
// to 14.
const char* const TKL_PRO_ROWS[] = {
    "Escape | · | F1 | F2 | F3 | F4 | · | F5 | F6 | F7 | F8 | F9 | F10 | F11 | F12",
    "` | 1 | 2 | 3 | 4 | 5 | 6 | 7 | 8 | 9 | 0 | - | = | Backspace | · | · | Insert | Home | Page Up",
    "Tab | · | Q | W | E | R | T | Y | U | I | O | P | [ | ] | · | · | Delete | End | Page Down",
    "Caps Lock | · | A | S | D | F | G | H | J | K | L | ; | ' | # | Enter (ISO)",
    "Left Shift | \\ (ISO) | Z | X | C | V | B | N | M | , | . | / | · | Right Shift | · | · | · | Up Arrow",
    "Left Control | Left Windows | Left Alt | · | · | · | Space | · | · | · | · | Right Alt | Right Fn | Menu | Right Control | · | Left Arrow | Down Arrow | Right Arrow",
};

// The media keys stand in row 0, columns 20 to 22, the cells AddMedia fills in other grids.
// VulcanIIMax blanks them by index in a copy before it derives the LED order, so moving them here
// means changing those indices too. Enter is in row 2, one row higher than in the full ISO grid.
const char* const MAX_JIS_ROWS[] = {
    "Escape | · | F1 | F2 | F3 | F4 | · | F5 | F6 | F7 | F8 | F9 | F10 | F11 | F12 | · | Print Screen | Scroll Lock | Pause/Break | · | Media Previous | Media Play/Pause | Media Next",
    "E/J | 1 | 2 | 3 | 4 | 5 | 6 | 7 | 8 | 9 | 0 | - | ^ | ¥ | Backspace | · | Insert | Home | Page Up | · | Num Lock | Number Pad / | Number Pad * | Number Pad -",
    "Tab | · | Q | W | E | R | T | Y | U | I | O | P | @ | [ | Enter (ISO) | · | Delete | End | Page Down | · | Number Pad 7 | Number Pad 8 | Number Pad 9 | Number Pad +",
    "Caps Lock | · | A | S | D | F | G | H | J | K | L | ; | : | ] | · | · | · | · | · | · | Number Pad 4 | Number Pad 5 | Number Pad 6",
    "Left Shift | · | Z | X | C | V | B | N | M | , | . | / | \\ | · | Right Shift | · | · | Up Arrow | · | · | Number Pad 1 | Number Pad 2 | Number Pad 3 | Number Pad Enter",
    "Left Control | · | Left Windows | Left Alt | 無変換 | · | Space | · | · | 変換 | かな | Right Fn | Menu | · | Right Control | · | Left Arrow | Down Arrow | Right Arrow | · | Number Pad 0 | · | Number Pad .",
};

// Each row has exactly 15 cells; six cells are empty, which leaves 69 keys, as many as MINI_ORDER
// lists. Labels must be spelled as they are there, since a label not found gets the empty marker
// in the matrix. The (unnamed) cell is a real LED whose name becomes an empty string.
const char* const MINI_ROWS[] = {
    "Escape | 1 | 2 | 3 | 4 | 5 | 6 | 7 | 8 | 9 | 0 | - | = | Backspace | Delete",
    "Tab | Q | W | E | R | T | Y | U | I | O | P | [ | ] | Enter (ISO) | Home",
    "Caps Lock | A | S | D | F | G | H | J | K | L | ; | ' | (unnamed) | · | Page Up",
    "Left Shift | \\ (ISO) | Z | X | C | V | B | N | M | , | . | / | Right Shift | Up Arrow | Page Down",
    "Left Control | Left Windows | Left Alt | · | · | Space | · | · | · | Right Alt | Right Fn | Right Control | Left Arrow | Down Arrow | Right Arrow",
};

// The position is also the LED value, counted from 0: Escape is 0, the key 1 is 6, Space is 33 and
// Right Arrow is 68. Inserting or removing an entry renumbers the LEDs after it. This is not plain
// column order, as 2 and 3 both come before W.
const char* const MINI_ORDER = "Escape | Tab | Caps Lock | Left Shift | Left Control | \\ (ISO) | 1 | Q | A | Z | Left Windows | Left Alt | 2 | 3 | W | S | X | 4 | E | R | D | C | 5 | T | F | G | V | B | 6 | 7 | Y | H | N | Space | 8 | I | U | J | M | 9 | O | K | , | 0 | P | L | ; | . | Right Alt | - | [ | ' | / | Right Fn | Right Control | = | ] | (unnamed) | Right Shift | Left Arrow | Backspace | Enter (ISO) | Up Arrow | Down Arrow | Delete | Home | Page Up | Page Down | Right Arrow";

// Only the pairing of label and value counts here, since the LED order comes from the grids. Two
// numbers occur twice: 82 for Enter (ISO) and Enter, 92 for Pause/Break and Media Mute. No layout
// holds both labels of such a pair, because FullAnsi swaps the Enter labels and Tkl clears the
// Pause/Break cell.
const char* const PRO_VALUES = "Escape 2 | ` 3 | Tab 4 | Caps Lock 5 | Left Shift 0 | Left Control 1 | 1 8 | \\ (ISO) 6 | Left Windows 7 | F1 13 | 2 14 | Q 9 | A 10 | Z 11 | Left Alt 12 | F2 20 | 3 21 | W 15 | S 16 | X 17 | F3 25 | 4 26 | E 22 | D 23 | C 24 | F4 30 | 5 31 | R 27 | F 28 | V 29 | 6 36 | T 32 | G 33 | B 34 | Space 35 | F5 40 | 7 41 | Y 37 | H 38 | N 39 | F6 47 | 8 48 | U 42 | J 43 | M 44 | F7 53 | 9 54 | I 49 | K 50 | , 51 | F8 59 | 0 60 | O 55 | L 56 | . 57 | Right Alt 58 | F9 65 | - 66 | P 61 | ; 62 | / 63 | Right Fn 64 | F10 71 | = 72 | [ 67 | ' 68 | Menu 70 | F11 77 | Backspace 80 | ] 73 | # 74 | Right Shift 75 | F12 79 | Enter (ISO) 82 | Right Control 76 | Print Screen 83 | Insert 84 | Delete 85 | Left Arrow 86 | Scroll Lock 87 | Home 88 | End 89 | Up Arrow 90 | Down Arrow 91 | Pause/Break 92 | Page Up 93 | Page Down 94 | Right Arrow 95 | Num Lock 97 | Number Pad 7 98 | Number Pad 4 99 | Number Pad 1 100 | Number Pad 0 101 | Number Pad / 103 | Number Pad 8 104 | Number Pad 5 105 | Number Pad 2 106 | Number Pad * 108 | Number Pad 9 109 | Number Pad 6 110 | Number Pad 3 111 | Number Pad . 112 | Number Pad - 114 | Number Pad + 115 | Number Pad Enter 117 | \\ (ANSI) 81 | Enter 82 | Media Previous 118 | Media Play/Pause 120 | Media Next 121 | Media Mute 92";

// Has to cover the keys of both the full ISO and the full ANSI grid, or building the tables
// throws. Enter repeats the 88 of Enter (ISO), and each grid holds just one of the two. There are
// no media entries, so an LED order that includes MEDIA needs another list.
const char* const V100_VALUES = "Escape 0 | ` 1 | Tab 2 | Caps Lock 3 | Left Shift 4 | Left Control 5 | 1 6 | \\ (ISO) 9 | Left Windows 10 | F1 11 | 2 12 | Q 7 | A 8 | Z 15 | Left Alt 16 | F2 17 | 3 18 | W 13 | S 14 | X 21 | F3 23 | 4 24 | E 19 | D 20 | C 27 | F4 28 | 5 29 | R 25 | F 26 | V 32 | 6 33 | T 30 | G 31 | B 36 | Space 37 | F5 48 | 7 49 | Y 34 | H 35 | N 52 | F6 53 | 8 54 | U 50 | J 51 | M 57 | F7 59 | 9 60 | I 55 | K 56 | , 63 | F8 65 | 0 66 | O 61 | L 62 | . 69 | Right Alt 70 | F9 78 | - 72 | P 67 | ; 68 | / 75 | Right Fn 76 | F10 84 | = 79 | [ 73 | ' 74 | Menu 83 | F11 85 | Backspace 87 | ] 80 | # 96 | Right Shift 82 | F12 86 | Enter (ISO) 88 | Right Control 89 | Print Screen 99 | Insert 100 | Delete 101 | Left Arrow 102 | Scroll Lock 103 | Home 104 | End 105 | Up Arrow 106 | Down Arrow 107 | Pause/Break 108 | Page Up 109 | Page Down 110 | Right Arrow 111 | Num Lock 113 | Number Pad 7 114 | Number Pad 4 115 | Number Pad 1 116 | Number Pad 0 117 | Number Pad / 119 | Number Pad 8 120 | Number Pad 5 121 | Number Pad 2 122 | Number Pad * 124 | Number Pad 9 125 | Number Pad 6 126 | Number Pad 3 127 | Number Pad . 128 | Number Pad - 129 | Number Pad + 130 | Number Pad Enter 131 | \\ (ANSI) 81 | Enter 88";

// Laid over PRO_VALUES by label, so keys not listed keep their value from there. F4 and 5, V and
// G, Space and F5, U and P trade values pairwise: Space goes from 35 to 40 and F5 from 40 to 35.
// Dropping one half of a pair would leave two keys on one value.
const char* const MAX_VALUES = "F4 31 | 5 30 | V 33 | G 29 | Space 40 | F5 35 | U 61 | P 42 | Num Lock 96 | Number Pad 7 97 | Number Pad 4 98 | Number Pad 1 108 | Number Pad 0 100 | Number Pad / 101 | Number Pad 8 102 | Number Pad 5 103 | Number Pad 2 104 | Number Pad * 105 | Number Pad 9 106 | Number Pad 6 107 | Number Pad 3 99 | Number Pad . 109 | Number Pad - 110 | Number Pad + 111 | Number Pad Enter 113 | Media Previous 114 | Media Play/Pause 115 | Media Next 116";

// Laid over the other lists last. New labels take over values of keys the JIS grid lacks or
// relabels: ^ gets the 72 of =, @ the 67 of [, while [ moves on to the 73 of ]. Without its own
// entry here, [ would share 67 with @.
const char* const MAX_JIS_VALUES = "E/J 3 | 無変換 18 | 変換 45 | かな 52 | ^ 72 | @ 67 | : 68 | \\ 69 | ¥ 78 | [ 73 | ] 74 | Enter (ISO) 82";

// These labels stand in no grid, so their LEDs get an index but no matrix cell. Their sequence
// matters, because Labels turns it into the tail of the LED order. The values run from 117 to 173,
// above the 116 that the key values of the same layouts reach.
const char* const MAX_EXTRA_VALUES = "F1 LED 2 137 | F2 LED 2 123 | F3 LED 2 129 | F4 LED 2 135 | F5 LED 2 141 | F6 LED 2 118 | F7 LED 2 124 | F8 LED 2 130 | F9 LED 2 136 | F10 LED 2 142 | F11 LED 2 122 | F12 LED 2 128 | Print Screen LED 2 134 | Scroll Lock LED 2 140 | Pause/Break LED 2 146 | Insert LED 2 117 | Home LED 2 126 | Page Up LED 2 132 | Num Lock LED 2 139 | Delete LED 2 120 | End LED 2 144 | Page Down LED 2 138 | Caps Lock LED 2 125 | Left Windows LED 2 131 | Palm Rest LED 1 150 | Palm Rest LED 2 173 | Palm Rest LED 3 167 | Palm Rest LED 4 161 | Palm Rest LED 5 155 | Palm Rest LED 6 149 | Palm Rest LED 7 172 | Palm Rest LED 8 166 | Palm Rest LED 9 160 | Palm Rest LED 10 154 | Palm Rest LED 11 148 | Palm Rest LED 12 171 | Palm Rest LED 13 165 | Palm Rest LED 14 159 | Palm Rest LED 15 153 | Palm Rest LED 16 147";

// Used twice: the sequence gives the LED order, the numbers give the values. The two drift apart
// where numbers are skipped, so Backspace has index 26 but value 27. Sorting by value would change
// the indices of the last six keys, as Insert (90) comes before Delete (85).
const char* const TKL_PRO_VALUES = "Escape 0 | F1 1 | F2 2 | F3 3 | F4 4 | F5 5 | F6 6 | F7 7 | F8 8 | F9 9 | F10 10 | F11 11 | F12 12 | ` 13 | 1 14 | 2 15 | 3 16 | 4 17 | 5 18 | 6 19 | 7 20 | 8 21 | 9 22 | 0 23 | - 24 | = 25 | Backspace 27 | Tab 28 | Q 29 | W 30 | E 31 | R 32 | T 33 | Y 34 | U 35 | I 36 | O 37 | P 38 | [ 39 | ] 40 | Caps Lock 42 | A 43 | S 44 | D 45 | F 46 | G 47 | H 48 | J 49 | K 50 | L 51 | ; 52 | ' 53 | # 54 | Enter (ISO) 55 | Left Shift 56 | \\ (ISO) 57 | Z 58 | X 59 | C 60 | V 61 | B 62 | N 63 | M 64 | , 65 | . 66 | / 67 | Right Shift 69 | Left Control 70 | Left Windows 71 | Left Alt 72 | Space 74 | Right Alt 77 | Right Fn 78 | Menu 79 | Right Control 80 | Up Arrow 81 | Left Arrow 82 | Down Arrow 83 | Right Arrow 84 | Insert 90 | Home 89 | Page Up 88 | Delete 85 | End 86 | Page Down 87";
}
