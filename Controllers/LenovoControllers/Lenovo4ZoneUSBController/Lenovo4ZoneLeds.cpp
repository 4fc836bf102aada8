#include "Lenovo4ZoneLeds.h"

const LenovoLed Lenovo4ZoneLeds[4] = {
    {0, "Left side"},
    {1, "Left center"},
    {2, "Right center"},
    {3, "Right side"},
};
