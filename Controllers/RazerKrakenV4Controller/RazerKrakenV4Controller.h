#pragma once

// Kraken V4 and Kraken Kitty V3 Pro headsets: 64-byte reports (id 0x02)
// carrying the transaction id and, on the wireless models, a connection byte.

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <array>
#include <cstdint>
#include <string>

class RazerKrakenV4Controller : public HidFamilyController
{
public:
    RazerKrakenV4Controller(hid_device* dev_handle, const char* path, uint16_t pid, const std::string& dev_name);

    // Longest wait for one query answer, in ms.
    static constexpr int READ_TIMEOUT_MS = 100;

    uint32_t    GetDeviceIndex() const { return device_index; }
    device_type GetDeviceType() const;
    uint8_t     GetMaxBrightness() const { return 255; }

    std::string GetFirmwareString();
    std::string GetSerialString();

    void SetBrightness(uint8_t brightness);
    void SetModeWave();
    // Reads as many colours as the entry has columns (at most 16).
    void SetDirect(const rgb_color* colors);

private:
    static constexpr std::size_t REPORT_SIZE = 64;
    using Report                             = std::array<uint8_t, REPORT_SIZE>;

    Report Header(uint8_t length) const;
    Report Query(uint8_t command);

    uint16_t product_id;
    uint32_t device_index   = 0;
    uint8_t  transaction_id = 0;
    uint8_t  connection     = 0;
    uint8_t  report_id      = 0x02;
};
