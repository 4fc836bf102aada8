#pragma once

#include "Controllers/CoolerMasterController/CMHidReport.h"
#include "RGBControllerTypes.h"

#include <cstdint>

// The logo light of the Radeon RX 6000 cards: the whole effect goes out as a
// fixed sequence of reports on every change; the RX 6900 takes one more.
class CMR6000Controller : public CMHid::Hub
{
public:
    static constexpr uint16_t RX6900_PID = 0x015B;
    static constexpr uint8_t  OFF_CODE   = 0xFF;

    CMR6000Controller(hid_device* dev_handle, const char* path, uint16_t product_id);

    uint16_t GetPID() const { return product_id; }

    void SetMode(uint8_t mode, uint8_t speed, rgb_color colour1, rgb_color colour2, uint8_t effect_flag,
                 uint8_t brightness);
    void SendUpdate();

private:
    uint16_t  product_id;
    uint8_t   mode        = 0;
    uint8_t   speed       = 0;
    uint8_t   effect_flag = 0;
    uint8_t   brightness  = 0;
    rgb_color colour1     = 0;
    rgb_color colour2     = 0;
};
