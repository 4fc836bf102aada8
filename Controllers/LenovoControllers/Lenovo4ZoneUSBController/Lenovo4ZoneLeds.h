#pragma once

#include "Controllers/LenovoControllers/LenovoDevices.h"

// The four lighting zones of the keyboard, left to right; the id is the
// zone's place in the lighting report.
extern const LenovoLed Lenovo4ZoneLeds[4];
