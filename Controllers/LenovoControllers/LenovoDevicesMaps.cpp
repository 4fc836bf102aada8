// Matrix maps of the laptop keyboards, row by row from the top.

#include "LenovoDevices.h"

const uint32_t LegionGen5_6AnsiKeyboardMap[13 * 21] = {};
const uint32_t LegionGen5_6IsoKeyboardMap[13 * 21] = {};
const uint32_t LegionGen5_6JisKeyboardMap[13 * 21] = {};
const uint32_t LegionY740AnsiKeyboardMap[6 * 19] = {};
const uint32_t LegionY740IsoKeyboardMap[6 * 19] = {};
const uint32_t LegionY740TenkeylessAnsiKeyboardMap[7 * 16] = {};
const uint32_t LegionY740TenkeylessIsoKeyboardMap[7 * 16] = {};
const uint32_t LegionGen7_8KeyboardMap[7 * 20] = {};
