#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One LED of a colours report: its id within the group and its colour.
struct LenovoLedColor
{
    uint8_t   led_id;
    rgb_color color;
};

// First-generation Legion laptops (Y740, Legion 7 and 7S Gen 5 and 6): every
// exchange is a 192-byte feature report 0x07 on the vendor collection.
class LenovoUSBController
{
public:
    static constexpr std::size_t REPORT_SIZE = 192;
    static constexpr uint8_t     REPORT_ID   = 0x07;
    // 4 header bytes and 4 bytes an LED: 47 LEDs fill a report exactly.
    static constexpr std::size_t MAX_LEDS_PER_REPORT = (REPORT_SIZE - 4) / 4;

    enum Command : uint8_t
    {
        COMMAND_CLOSE      = 0xB1,
        COMMAND_OPEN       = 0xB2,
        COMMAND_LED_COLORS = 0xA0,    // plus the LED group
    };

    // Takes ownership of the handle and sends the open command.
    LenovoUSBController(hid_device* handle, const char* path, uint16_t pid, std::string name);

    LenovoUSBController(const LenovoUSBController&)            = delete;
    LenovoUSBController& operator=(const LenovoUSBController&) = delete;

    std::string GetName() const;
    uint16_t    GetProductId() const;
    // The HID path, unchanged.
    const std::string& GetLocation() const;

    // Asks for information report `index` (1 to 7) and returns the reply with
    // its report id first; empty when the read fails.
    std::vector<uint8_t> ReadInformation(uint8_t index);
    void                 SendCloseCommand();
    void                 SetSingleLed(uint8_t group, uint8_t led_id, rgb_color color);
    // As many reports for the group as the list needs, in list order.
    void SetGroupLeds(uint8_t group, const std::vector<LenovoLedColor>& leds);

private:
    void SendCommand(uint8_t command);
    void SendReport(const std::vector<uint8_t>& report);

    std::string     name;
    HidReportDevice dev;
    uint16_t        product_id;
};
