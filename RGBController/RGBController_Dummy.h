#pragma once

// RGBController_Dummy is declared with the device model itself.
#include "RGBController.h"
