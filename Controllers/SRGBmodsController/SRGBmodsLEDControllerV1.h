#pragma once

#include "RGBControllerTypes.h"
#include "hid/HidDevice.h"

#include <cstdint>
#include <mutex>
#include <string>

// One addressable header of up to 800 LEDs: configuration reports start a
// stored effect or per-LED control, LED reports carry 20 LEDs each.
class SRGBmodsLEDControllerV1
{
public:
    static constexpr uint32_t MAX_LEDS = 800;

    SRGBmodsLEDControllerV1(hid_device* dev_handle, const char* path, std::string name);
    ~SRGBmodsLEDControllerV1();

    SRGBmodsLEDControllerV1(const SRGBmodsLEDControllerV1&)            = delete;
    SRGBmodsLEDControllerV1& operator=(const SRGBmodsLEDControllerV1&) = delete;

    std::string GetLocation();
    std::string GetName();
    std::string GetSerial();

    // Writes one configuration report, then holds the calling thread 200 ms.
    void SendConfiguration(uint8_t byte3, uint8_t byte5, uint8_t effect, uint8_t speed, uint8_t brightness,
                           rgb_color color, uint8_t byte14, uint8_t byte15);
    void SetMode(uint8_t effect, uint8_t speed, uint8_t brightness, rgb_color color);
    void SetDirectMode();
    // At most MAX_LEDS colours go out.
    void SetLEDs(uint32_t zone_idx, const rgb_color* colors, uint32_t count);

private:
    bool WriteReport(const uint8_t* report);

    std::mutex  lock;
    HidDevice   dev;
    std::string location;
    std::string name;
    bool        write_error_logged = false;
};
