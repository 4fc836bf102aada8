#pragma once

// The older Apex keyboards: five areas, each one colour, all in one 33-byte
// output report. Each area's word is red, green, blue and the mode value, from
// the low byte up.

#include "Controllers/Common/HidReportDevice.h"
#include "Controllers/SteelSeriesController/SteelSeriesGeneric.h"

#include <cstdint>
#include <string>

class SteelSeriesOldApexController : public HidFamilyController
{
public:
    SteelSeriesOldApexController(hid_device* handle, steelseries_type type, const char* path, std::string name);

    std::string GetLocation() const { return dev.Location(); }
    std::string GetSerial() { return dev.SerialString(); }

    void SetColors(uint32_t qwerty, uint32_t tenkey, uint32_t function_keys, uint32_t mx_keys, uint32_t logo);

private:
    steelseries_type proto_type;
};
