#pragma once

#include "RGBControllerTypes.h"
#include "hid/HidDevice.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The key layout of a model, picked from its product id.
enum wooting_type : uint32_t
{
    WOOTING_TYPE_TKL          = 0,    // 6 x 17
    WOOTING_TYPE_FULL_SIZE    = 1,    // 6 x 21
    WOOTING_TYPE_60_PERCENT   = 2,    // 5 x 14
    WOOTING_TYPE_KEYPAD       = 3,    // three keys and a light bar, 5 x 7
    WOOTING_TYPE_80_PERCENT   = 4,    // 6 x 17
};

// Every model takes its colours as one frame on the full-size grid:
// cell = row x 21 + column.
constexpr std::size_t WOOTING_FRAME_ROWS    = 6;
constexpr std::size_t WOOTING_FRAME_COLUMNS = 21;
constexpr std::size_t WOOTING_FRAME_CELLS   = WOOTING_FRAME_ROWS * WOOTING_FRAME_COLUMNS;

// What the three wire formats share: the open device, its identity and the
// initialisation report sent once when the object is built.
class WootingKeyboardController
{
public:
    virtual ~WootingKeyboardController() = default;

    WootingKeyboardController(const WootingKeyboardController&)            = delete;
    WootingKeyboardController& operator=(const WootingKeyboardController&) = delete;

    // `frame` holds one colour per grid cell; `count` cells go out (a count
    // past what the format carries is cut to it).
    virtual void SendDirect(const rgb_color* frame, std::size_t count) = 0;

    std::string GetName() const { return name; }
    std::string GetVendor() const { return vendor; }
    std::string GetDescription() const { return description; }
    std::string GetLocation() const { return "HID: " + location; }
    std::string GetSerial();
    uint32_t    GetWootingType() const { return wooting_type; }

    // Always the same 8-byte feature report, then a 50 ms pause.
    void SendInitialize();

protected:
    // Takes ownership of the handle, reads the device's strings and sends
    // the initialisation report.
    WootingKeyboardController(hid_device* dev_handle, const char* path, uint32_t type, std::string name);

    // One output report; what the library returned.
    int Write(const std::vector<uint8_t>& report);

    HidDevice   dev;
    std::string name;
    std::string vendor;
    std::string description;
    std::string location;
    uint32_t    wooting_type;
};

// The later wire formats: one report of RGB565 cells, low byte first, after
// a 4-byte header.
struct WootingRGB565Format
{
    std::array<uint8_t, 4> header;
    std::size_t            report_size;
    std::size_t            max_cells;
};

class WootingRGB565KeyboardController : public WootingKeyboardController
{
public:
    // Logs the length the library returned beside the report size.
    void SendDirect(const rgb_color* frame, std::size_t count) override;

protected:
    WootingRGB565KeyboardController(hid_device* dev_handle, const char* path, uint32_t type, std::string name,
                                    const WootingRGB565Format& format);

private:
    const WootingRGB565Format& format;
};
