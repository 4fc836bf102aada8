#pragma once

#include "RGBControllerTypes.h"
#include "hid/HidDevice.h"

#include <cstdint>
#include <string>
#include <vector>

// The lighting a mouse LED holds.
struct EVGAMouseLedState
{
    uint8_t                mode       = 0x01;
    uint8_t                brightness = 0xFF;
    uint8_t                speed      = 100;
    std::vector<rgb_color> colors     = {0xFFFFFF};
};

enum EVGAMouseConnection : int
{
    EVGA_MOUSE_CABLE    = 0,
    EVGA_MOUSE_RECEIVER = 2,
};

// A mouse with three lit areas, by cable or through a receiver. Every request
// is a 65-byte feature report whose answer is polled for: the receiver
// answers late.
class EVGAMouseController
{
public:
    static constexpr uint8_t LED_COUNT = 3;

    EVGAMouseController(hid_device* handle, const char* path, int connection, std::string name);

    std::string GetName() const { return name; }
    std::string GetLocation() const { return path; }
    std::string GetSerial();

    void              ReadLedState(uint8_t led);
    rgb_color         GetLedColor(uint8_t led);
    EVGAMouseLedState GetBackLedState();

    void SetLedMode(uint8_t mode, uint8_t led);
    void SetLed(uint8_t led, uint8_t brightness, uint8_t speed, const std::vector<rgb_color>& colors, bool alternate);
    void SetLedColor(uint8_t led, uint8_t brightness, uint8_t speed, rgb_color color);
    void SetAllLeds(uint8_t brightness, uint8_t speed, const std::vector<rgb_color>& colors);
    void SetAllLedsAlternate(uint8_t brightness, uint8_t speed, const std::vector<rgb_color>& colors);

private:
    static constexpr std::size_t REPORT_SIZE = 65;
    using Report                             = std::vector<uint8_t>;

    void WaitIfWireless();
    bool SendRequest(Report& buf);
    // Reads the answer into buf, polling while the device says it is pending.
    // False when the last read failed.
    bool PollReply(Report& buf);
    // True when buf is a settled reply; logs a pending or sleeping device.
    bool Settled(const Report& buf);
    std::string ErrorText();

    HidDevice                      dev;
    std::string                    path;
    std::string                    name;
    int                            connection;
    std::vector<EVGAMouseLedState> leds;
};
