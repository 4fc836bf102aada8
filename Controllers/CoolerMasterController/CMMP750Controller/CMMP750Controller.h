#pragma once

#include "Controllers/CoolerMasterController/CMHidReport.h"

#include <cstdint>

// The MP750 pad: its whole state (mode, colour, speed) goes out as one report
// on every change; the state is read from the pad at construction.
class CMMP750Controller : public CMHid::Hub
{
public:
    static constexpr uint8_t SPEED_COUNT = 9;
    // How long the constructor waits for the pad's status.
    static constexpr int STATUS_TIMEOUT_MS = 250;

    CMMP750Controller(hid_device* dev_handle, const char* path);

    uint8_t GetMode() const { return mode; }
    uint8_t GetSpeed() const { return speed; }
    uint8_t GetRed() const { return red; }
    uint8_t GetGreen() const { return green; }
    uint8_t GetBlue() const { return blue; }

    void SetColor(uint8_t red, uint8_t green, uint8_t blue);
    void SetMode(uint8_t mode, uint8_t speed);
    void SendUpdate();

private:
    uint8_t mode  = 4;
    uint8_t speed = 4;
    uint8_t red   = 0xFF;
    uint8_t green = 0xFF;
    uint8_t blue  = 0xFF;
};
