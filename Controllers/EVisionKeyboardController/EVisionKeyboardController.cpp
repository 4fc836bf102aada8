/*
 * Writes effect settings and key colours to first-generation EVision keyboards. Both kinds of
 * write end in Exchange, which frames the data with the signed checksum, sends it and takes one
 * reply before the next frame can go out.
 */
#include "EVisionKeyboardController.h"

#include "EVisionFrame.h"

#include <algorithm>
#include <span>

namespace
{
enum Command : uint8_t
{
    WRITE_CONFIG = 0x06,
    WRITE_COLORS = 0x11,
};

constexpr std::size_t COLOR_CHUNK     = 54;    // 18 keys per frame
constexpr std::size_t MODE_RECORD     = 8;
// The reply only tells the frame arrived; do not wait long for it.
constexpr int         READ_TIMEOUT_MS = 100;
}

EVisionKeyboardController::EVisionKeyboardController(hid_device* dev_handle, const char* path, std::string name)
    : HidFamilyController(dev_handle, path, std::move(name), "EVisionKeyboardController")
{
}

void EVisionKeyboardController::Exchange(uint8_t command, uint16_t address, const uint8_t* data, std::size_t length)
{
    const EVisionFrame frame = BuildEVisionFrame(command, address, static_cast<uint8_t>(length),
                                                 std::span<const uint8_t>(data, length), EVisionChecksum::Signed);
    if(!dev.Send(HidReportKind::Output, frame, frame.size()))
    {
        // No frame went out, so waiting for a reply would just cost the timeout.
        return;
    }
    uint8_t reply[EVISION_FRAME_SIZE] = {};
    // The reply is read and dropped, so that it does not stay queued for a later read.
    dev.Read(reply, sizeof(reply), READ_TIMEOUT_MS);
}

void EVisionKeyboardController::SetMode(uint8_t effect, uint8_t brightness, uint8_t speed, uint8_t direction,
                                        bool random, uint8_t red, uint8_t green, uint8_t blue)
{
    const uint8_t record[MODE_RECORD] = {effect, brightness, speed, direction, random ? uint8_t(1) : uint8_t(0),
                                         red,    green,      blue};
    WriteConfig(0, MODE_RECORD, record);
}

void EVisionKeyboardController::WriteConfig(uint8_t address, uint8_t length, const uint8_t* data)
{
    // The limit also bounds how much is read from data: a length of 60 sends 56 bytes.
    Exchange(WRITE_CONFIG, address, data, std::min<std::size_t>(length, EVISION_MAX_DATA));
}

void EVisionKeyboardController::WriteColors(const uint8_t* data, std::size_t length)
{
    // 120 bytes go out as 54, 54 and 12. As 54 is a multiple of 3, no key's colour is split
    // between frames.
    for(std::size_t offset = 0; offset < length; offset += COLOR_CHUNK)
    {
        Exchange(WRITE_COLORS, static_cast<uint16_t>(offset), data + offset, std::min(COLOR_CHUNK, length - offset));
    }
}
