#pragma once

#include "FanBusInterface.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One controller on a FanBus: four LEDs in registers 16 to 27.
class FanBusController
{
public:
    static constexpr uint32_t LED_COUNT       = 4;
    static constexpr uint8_t  COLOR_REGISTER  = 16;    // red of LED 0; green and blue follow
    static constexpr uint8_t  APPLY_REGISTER  = 12;    // 1 shows the colours written

    FanBusController(std::shared_ptr<FanBusInterface> bus, uint8_t address);

    std::string GetLocation() const;
    // Colours past the fourth are ignored, missing ones sent black.
    void        SetLEDs(const std::vector<rgb_color>& colors);

private:
    std::shared_ptr<FanBusInterface> bus;
    uint8_t                          address;
};
