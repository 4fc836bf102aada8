#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// The Thermaltake Poseidon Z RGB keyboard: 264-byte feature reports, a direct
// stream of two reports or a stored colour set in three planes plus the
// effect's control report.
class ThermaltakePoseidonZRGBController : public HidFamilyController
{
public:
    static constexpr std::size_t KEY_COUNT = 104;

    ThermaltakePoseidonZRGBController(hid_device* handle, const char* path);

    // Sends the effect and waits 200 ms.
    void SetMode(uint8_t mode, uint8_t direction, uint8_t speed);
    void SetLEDsDirect(const std::vector<rgb_color>& colors);
    // The stored colour set, then the last effect.
    void SetLEDs(const std::vector<rgb_color>& colors);

private:
    void SendControl();

    // Static until the first SetMode.
    uint8_t mode      = 0;
    uint8_t direction = 0;
    uint8_t speed     = 0;
};
