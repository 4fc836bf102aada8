#pragma once

#include "DetectionManager.h"

// The bridge of the first entry in "PhilipsHueDevices": pairs when the entry
// has no user name, writes new credentials back, then builds one device per
// colour light, or per entertainment group when the entry asks for those.
DetectedControllers DetectPhilipsHueControllers();

// Drops the bridge kept for the process and the credentials recorded for it,
// so a test starts as at program start.
void ForgetPhilipsHueBridge();
