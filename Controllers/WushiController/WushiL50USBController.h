#pragma once

#include "Controllers/Common/HidReportDevice.h"

#include <array>
#include <cstdint>
#include <string>

// Effect, speed, brightness, four zone colours and the two direction flags.
using WushiL50State = std::array<uint8_t, 17>;

// The lighting of a docking station, set as a whole by one 65-byte feature
// report. Every HID call goes through the wrapper it was given.
class WushiL50USBController : public HidFamilyController
{
public:
    WushiL50USBController(const hidapi_wrapper& wrapper, hid_device* handle, const char* path, std::string name);

    std::string GetName() const { return GetDeviceName(); }
    std::string GetLocation() const { return GetDeviceLocation(); }
    std::string GetSerial() { return GetSerialString(); }

    void SetState(const WushiL50State& state);
};
