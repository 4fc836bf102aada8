#pragma once

#include "LenovoDevices.h"
#include "RGBController.h"

// Appends the record's zone and its LEDs to the device: LED value is the
// zone's group in bits 8-15 and the entry's LED id in bits 0-7. A record
// without a table or with an empty range adds nothing. `component` starts
// the log line ("[Lenovo Controller]").
void AppendLenovoZone(RGBController& device, const LenovoZoneInfo& record, const char* component);
