// The per-key LED tables of the laptop keyboards, in zone order.

#include "LenovoDevices.h"

const LenovoLed LegionGen5_6AnsiLeds[145] = {};
const LenovoLed LegionGen5_6IsoLeds[143] = {};
const LenovoLed LegionGen5_6JisLeds[149] = {};
const LenovoLed LegionGen7_8KeyboardLeds[101] = {};
const LenovoLed LegionY740AnsiLeds[104] = {};
const LenovoLed LegionY740IsoLeds[103] = {};
const LenovoLed LegionY740TenkeylessAnsiLeds[90] = {};
const LenovoLed LegionY740TenkeylessIsoLeds[89] = {};
