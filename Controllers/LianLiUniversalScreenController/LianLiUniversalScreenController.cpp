#include "LianLiUniversalScreenController.h"

#include "Controllers/Common/ColorBytes.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include <libusb.h>

namespace
{
constexpr uint8_t     CMD_COLOURS     = 0x11;
constexpr uint8_t     ENDPOINT_OUT    = 0x01;
constexpr std::size_t COLOUR_OFFSET   = 4;
constexpr int         SERIAL_BUF_SIZE = 64;
}

LianLiUniversalScreenController::LianLiUniversalScreenController(libusb_device_handle* handle) : handle(handle)
{
    libusb_device_descriptor descriptor{};
    if(!handle || libusb_get_device_descriptor(libusb_get_device(handle), &descriptor) != LIBUSB_SUCCESS)
    {
        return;
    }
    char ids[10];
    std::snprintf(ids, sizeof(ids), "%04x:%04x", descriptor.idVendor, descriptor.idProduct);
    location = ids;

    if(descriptor.iSerialNumber == 0)
    {
        return;
    }
    unsigned char text[SERIAL_BUF_SIZE] = {};
    const int     read = libusb_get_string_descriptor_ascii(handle, descriptor.iSerialNumber, text, sizeof(text));
    if(read > 0)
    {
        serial.assign(reinterpret_cast<const char*>(text), static_cast<std::size_t>(std::min(read, SERIAL_BUF_SIZE)));
    }
}

LianLiUniversalScreenController::~LianLiUniversalScreenController()
{
    if(handle)
    {
        libusb_close(handle);
    }
}

void LianLiUniversalScreenController::SetLEDColours(const rgb_color* colours, std::size_t count)
{
    count = colours ? std::min(count, MAX_LEDS) : 0;
    // Cleared once: a short last packet keeps the earlier packet's bytes after its LEDs.
    std::array<uint8_t, PACKET_SIZE> packet = {};
    std::size_t                      start  = 0;
    do
    {
        const std::size_t chunk = std::min(LEDS_PER_PACKET, count - start);
        packet[0]               = CMD_COLOURS;
        packet[1]               = static_cast<uint8_t>(start);
        packet[2]               = 0;
        packet[3]               = 0;
        for(std::size_t i = 0; i < chunk; i++)
        {
            PutRGB(packet.data() + COLOUR_OFFSET + 3 * i, colours[start + i]);
        }
        int transferred = 0;
        libusb_bulk_transfer(handle, ENDPOINT_OUT, packet.data(), static_cast<int>(packet.size()), &transferred,
                             BULK_TIMEOUT_MS);
        start += chunk;
    } while(start < count);
}
