#pragma once

// First- and second-generation Kraken headsets: 37-byte reports (id 0x04)
// write bytes into the headset's memory or read its EEPROM.

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <string>

// The EEPROM reads the Kraken and Kraken V3 headsets share.
namespace RazerKrakenEeprom
{
// Longest wait for one answer, in ms.
constexpr int READ_TIMEOUT_MS = 100;
// "v<major>.<minor>", empty when the headset does not answer.
std::string ReadFirmware(HidReportDevice& dev);
// 22 characters; codes below 30 or above 126 become spaces.
std::string ReadSerial(HidReportDevice& dev);
}

class RazerKrakenController : public HidFamilyController
{
public:
    RazerKrakenController(hid_device* dev_handle, const char* path, uint16_t pid, const std::string& dev_name);

    uint32_t    GetDeviceIndex() const { return device_index; }
    device_type GetDeviceType() const;
    uint16_t    GetProductID() const { return product_id; }

    std::string GetFirmwareString() { return RazerKrakenEeprom::ReadFirmware(dev); }
    std::string GetSerialString() { return RazerKrakenEeprom::ReadSerial(dev); }

    void SetModeOff();
    void SetModeSpectrumCycle();
    void SetModeStatic(uint8_t red, uint8_t green, uint8_t blue);
    void SetModeCustom(uint8_t red, uint8_t green, uint8_t blue);
    void SetModeBreathingOneColor(uint8_t red, uint8_t green, uint8_t blue);
    void SetModeBreathingTwoColors(uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2, uint8_t g2, uint8_t b2);
    void SetModeBreathingThreeColors(uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2, uint8_t g2, uint8_t b2, uint8_t r3,
                                     uint8_t g3, uint8_t b3);

private:
    bool WritesColors() const;
    void WriteLEDMode(uint8_t mode);
    void WriteColor(uint16_t address, uint8_t red, uint8_t green, uint8_t blue);

    uint16_t product_id;
    uint32_t device_index = 0;
    uint16_t breathing1_address;
    uint16_t breathing2_address;
    uint16_t custom_color_address;
    uint16_t led_mode_address;
};
