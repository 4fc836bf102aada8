#pragma once

// The second-generation ROG and TUF mice and the Spatha X dock: 65-byte
// output reports with report id 0, a version query, mode, direct colour and
// save reports.

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class AuraMouseController : public HidFamilyController
{
public:
    static constexpr std::size_t REPORT_SIZE = 65;
    // A version reply that does not come within this long counts as none.
    static constexpr int         VERSION_READ_TIMEOUT_MS = 500;
    static constexpr int         MODE_REPLY_TIMEOUT_MS   = 10;
    // Pending input read and dropped before a mode report, at most.
    static constexpr int         MAX_DRAINED_REPORTS     = 64;

    // `product_id` is AURA_MOUSE_DOCK_PID for the dock; `interface` tells
    // apart the mice that share a product id.
    AuraMouseController(hid_device* handle, const char* path, uint16_t product_id, std::string name,
                        int interface = -1);
    virtual ~AuraMouseController() = default;

    uint16_t GetProductID() const { return product_id; }
    int      GetInterface() const { return interface; }

    // Empty when no whole reply comes in time or the format is unknown.
    std::string GetVersion(uint8_t wireless, int format);
    void        SendUpdate(uint8_t zone, uint8_t mode, uint8_t red, uint8_t green, uint8_t blue, uint8_t direction,
                           uint8_t random, uint8_t speed, uint8_t brightness);
    // One colour per LED index, spread over the physical LEDs.
    void        SendDirect(const std::vector<rgb_color>& colors);
    void        SaveMode();

private:
    uint16_t product_id;
    int      interface;
};
