/*
 * Reads the device's name and serial number at construction and then sends colour frames over HID.
 * SetLEDs packs the colours into one buffer, cuts it into packets through WritePacket and closes
 * the frame with a fixed end packet. Both packet kinds carry a CRC, but at different offsets. The
 * object owns the handle and closes it when destroyed.
 */
#include "SkydimoHIDController.h"

#include "Controllers/Common/Checksum.h"
#include "LogManager.h"
#include "StringUtils.h"

#include <algorithm>
#include <array>
#include <span>

namespace
{
constexpr std::size_t PACKET_SIZE   = 64;
constexpr std::size_t LED_COUNT     = 49;
constexpr std::size_t FRAME_BYTES   = LED_COUNT * 3;
constexpr std::size_t DATA_AT       = 3;
// Has to stay a multiple of 3, so that a packet starts on a whole LED, and fit between the 3
// header bytes and the CRC: 3 + 60 = 63.
constexpr std::size_t MAX_DATA      = 60;
constexpr std::size_t CRC_AT        = 63;
constexpr uint8_t     REPORT_ID     = 0x01;
constexpr std::size_t FRAME_END_CRC = 60;

// One of the device's strings; empty when the call fails or gives no text.
std::string ReadString(hid_device* handle, int (*getter)(hid_device*, wchar_t*, size_t), std::size_t max_chars)
{
    std::vector<wchar_t> buffer(max_chars + 1, L'\0');
    if(getter(handle, buffer.data(), max_chars) != 0)
    {
        return {};
    }
    // The buffer has one character more than the getter is told about, so the text is terminated
    // even when it fills the limit.
    buffer[max_chars] = L'\0';
    return WideToUTF8(std::wstring(buffer.data()));
}

std::array<uint8_t, PACKET_SIZE> FrameEndPacket()
{
    std::array<uint8_t, PACKET_SIZE> packet{};
    packet[0]             = REPORT_ID;
    packet[1]             = 0xFF;
    packet[2]             = 0xFF;
    packet[3]             = 0x31;
    // The CRC covers bytes 0 to 59 and sits right behind them, not in the last byte as in a colour
    // packet; bytes 61 to 63 stay 0.
    packet[FRAME_END_CRC] = Crc8(std::span<const uint8_t>(packet.data(), FRAME_END_CRC));
    return packet;
}

const wchar_t* ErrorText(hid_device* handle)
{
    // The result goes to a %ls format, which needs a real string, so null becomes an empty one.
    const wchar_t* error = hid_error(handle);
    return error ? error : L"";
}
}

SkydimoHIDController::SkydimoHIDController(hid_device* handle_ptr, const char* path)
    : handle(handle_ptr), location(path ? path : "")
{
    // Each half of the name has its own fallback; if both reads fail, the name is "Skydimo HID
    // Device".
    const std::string manufacturer = ReadString(handle, hid_get_manufacturer_string, 255);
    if(!manufacturer.empty())
    {
        name = manufacturer;
    }
    else
    {
        name = "Skydimo";
        LOG_WARNING("[SkydimoHIDController] Failed to read manufacturer string for %s", location.c_str());
    }

    const std::string product = ReadString(handle, hid_get_product_string, 255);
    if(!product.empty())
    {
        name += " " + product;
    }
    else
    {
        name += " HID Device";
        LOG_WARNING("[SkydimoHIDController] Failed to read product string for %s", location.c_str());
    }

    serial = ReadString(handle, hid_get_serial_number_string, 128);
    if(serial.empty())
    {
        LOG_DEBUG("[SkydimoHIDController] No serial number available for %s", location.c_str());
    }
}

SkydimoHIDController::~SkydimoHIDController()
{
    if(handle)
    {
        hid_close(handle);
    }
}

void SkydimoHIDController::SetLEDs(const std::vector<rgb_color>& colors)
{
    // Held for the whole frame, so packets of two concurrent updates cannot mix.
    std::lock_guard<std::mutex> lock(frame_mutex);

    // Starts black, so LEDs without a colour in the list are switched off.
    std::array<uint8_t, FRAME_BYTES> frame{};
    const std::size_t                count = std::min(colors.size(), LED_COUNT);
    for(std::size_t i = 0; i < count; i++)
    {
        // Green goes first, then red, then blue.
        frame[3 * i]     = static_cast<uint8_t>(RGBGetGValue(colors[i]));
        frame[3 * i + 1] = static_cast<uint8_t>(RGBGetRValue(colors[i]));
        frame[3 * i + 2] = static_cast<uint8_t>(RGBGetBValue(colors[i]));
    }

    for(std::size_t start = 0; start < FRAME_BYTES; start += MAX_DATA)
    {
        // The 147 bytes become packets of 60, 60 and 27 bytes, starting at LEDs 0, 20 and 40.
        const std::size_t length = std::min(MAX_DATA, FRAME_BYTES - start);
        if(!WritePacket(static_cast<uint8_t>(start / 3), frame.data() + start, length))
        {
            // One failed packet abandons the frame: neither the remaining colours nor the end
            // packet is sent.
            return;
        }
    }

    static const std::array<uint8_t, PACKET_SIZE> frame_end = FrameEndPacket();
    const int written = hid_write(handle, frame_end.data(), PACKET_SIZE);
    if(written != static_cast<int>(PACKET_SIZE))
    {
        LOG_ERROR("[SkydimoHIDController] Failed to write frame-end packet (%d/%u bytes): %ls", written,
                  static_cast<unsigned>(PACKET_SIZE), ErrorText(handle));
    }
}

bool SkydimoHIDController::WritePacket(uint8_t led_index, const uint8_t* data, std::size_t length)
{
    std::array<uint8_t, PACKET_SIZE> packet{};
    packet[0] = REPORT_ID;
    packet[1] = led_index;
    std::copy_n(data, std::min(length, MAX_DATA), packet.begin() + DATA_AT);
    // Covers bytes 0 to 62, including the report id and the zero padding of a short packet, so it
    // has to be computed last.
    packet[CRC_AT] = Crc8(std::span<const uint8_t>(packet.data(), CRC_AT));

    const int written = hid_write(handle, packet.data(), PACKET_SIZE);
    if(written != static_cast<int>(PACKET_SIZE))
    {
        LOG_ERROR("[SkydimoHIDController] Failed to write RGB packet at LED %u (%d/%u bytes): %ls",
                  static_cast<unsigned>(led_index), written, static_cast<unsigned>(PACKET_SIZE), ErrorText(handle));
        return false;
    }
    return true;
}
