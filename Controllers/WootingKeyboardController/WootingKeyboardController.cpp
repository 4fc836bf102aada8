/*
 * Opens the conversation with a keyboard and sends colours in the RGB565 format. Construction
 * reads the identity strings and then sends the initialisation report, so a frame can follow as
 * soon as the object exists. Results of the sends are logged, not returned, so callers of
 * SendDirect do not learn of a failed write.
 */
#include "WootingKeyboardController.h"

#include "Clock.h"
#include "LogManager.h"

#include <algorithm>
#include <chrono>

namespace
{
const char* const  LOG_PREFIX            = "[Wooting] ";
const char* const  FRAME_LOG_PREFIX      = "[WootingTWO] ";
constexpr std::size_t STRING_MAX_CHARS   = 256;
constexpr std::size_t SERIAL_MAX_CHARS   = 128;
constexpr std::size_t INIT_REPORT_SIZE   = 8;
// The firmware takes a moment after the initialisation report.
constexpr auto        INIT_PAUSE         = std::chrono::milliseconds(50);

// 5-6-5 bits of red, green and blue.
uint16_t RGB565(rgb_color color)
{
    // Keeps the highest bits of each channel. Red 255, green 128 and blue 0 become 31, 32 and 0,
    // which pack to 0xFC00.
    const uint16_t red   = static_cast<uint16_t>(RGBGetRValue(color) >> 3);
    const uint16_t green = static_cast<uint16_t>(RGBGetGValue(color) >> 2);
    const uint16_t blue  = static_cast<uint16_t>(RGBGetBValue(color) >> 3);
    return static_cast<uint16_t>(red << 11 | green << 5 | blue);
}
}

// A null path becomes an empty location. In the body, `name` means the parameter, already moved
// from; the stored name is this->name.
WootingKeyboardController::WootingKeyboardController(hid_device* dev_handle, const char* path, uint32_t type,
                                                     std::string name)
    : dev(dev_handle), name(std::move(name)), location(path ? path : ""), wooting_type(type)
{
    vendor      = HidReadString(dev.Get(), hid_get_manufacturer_string, STRING_MAX_CHARS);
    description = HidReadString(dev.Get(), hid_get_product_string, STRING_MAX_CHARS);
    SendInitialize();
}

std::string WootingKeyboardController::GetSerial()
{
    return HidReadString(dev.Get(), hid_get_serial_number_string, SERIAL_MAX_CHARS);
}

void WootingKeyboardController::SendInitialize()
{
    // Report id 0, then the firmware's own command bytes.
    const uint8_t report[INIT_REPORT_SIZE] = {0x00, 0xD0, 0xDA, 0x21, 0x00, 0x00, 0x00, 0x00};
    // Without an open device the result is -1, the value hidapi gives for failure, and the pause
    // below still runs.
    int result = dev ? hid_send_feature_report(dev.Get(), report, sizeof(report)) : -1;
    LOG_DEBUG("%sSend feature returned - %04i expected %04i", LOG_PREFIX, result, static_cast<int>(sizeof(report)));
    Clock::SleepUntil(Clock::Now() + INIT_PAUSE);
}

int WootingKeyboardController::Write(const std::vector<uint8_t>& report)
{
    // hidapi takes the first byte as the report id, so the caller's buffer must begin with it.
    return dev ? hid_write(dev.Get(), report.data(), report.size()) : -1;
}

// Only a reference to the format is kept, so it must outlive the controller.
WootingRGB565KeyboardController::WootingRGB565KeyboardController(hid_device* dev_handle, const char* path,
                                                                 uint32_t type, std::string name,
                                                                 const WootingRGB565Format& format)
    : WootingKeyboardController(dev_handle, path, type, std::move(name)), format(format)
{
}

void WootingRGB565KeyboardController::SendDirect(const rgb_color* frame, std::size_t count)
{
    const std::size_t report_size = format.report_size;
    std::vector<uint8_t> report(report_size, 0x00);
    std::copy(format.header.begin(), format.header.end(), report.begin());
    // The room left after the header, at two bytes a cell, caps the loop even if max_cells is
    // larger; a 256-byte report would hold 126 cells. The report must be at least as long as its
    // header.
    const std::size_t room  = (report_size - format.header.size()) / 2;
    // A null frame gives no cells, but the report still goes out with its header and zeros.
    const std::size_t cells = frame ? std::min({count, format.max_cells, room}) : 0;
    for(std::size_t i = 0; i < cells; i++)
    {
        const uint16_t cell     = RGB565(frame[i]);
        // Cell 0 starts right after the 4-byte header; 0xFC00 is written as 0x00, then 0xFC.
        report[4 + 2 * i]       = static_cast<uint8_t>(cell & 0xFF);
        report[4 + 2 * i + 1]   = static_cast<uint8_t>(cell >> 8);
    }
    int result = Write(report);
    LOG_DEBUG("%sSend buffer returned - %04i expected %04i", FRAME_LOG_PREFIX, result, static_cast<int>(report_size));
}
