#include "LianLiHubCommon.h"

#include "RGBController.h"
#include "RGBControllerHelpers.h"
#include "hid/UsbContext.h"

#include <array>
#include <cstdio>
#include <vector>

#include <libusb.h>

namespace
{
constexpr uint8_t      REQUEST_TYPE_VENDOR_OUT = 0x40;
constexpr uint8_t      REQUEST_TYPE_VENDOR_IN  = 0xC0;
constexpr uint8_t      REQUEST_WRITE_REGISTER  = 0x80;
constexpr uint8_t      REQUEST_READ_REGISTER   = 0x81;
constexpr uint16_t     VERSION_REGISTER        = 0xB500;
constexpr std::size_t  VERSION_LENGTH          = 5;
constexpr unsigned int TRANSFER_TIMEOUT_MS     = 1000;
constexpr int          MAX_PORT_NUMBERS        = 7;
constexpr int          SERIAL_BUFFER_SIZE      = 64;

constexpr std::array<uint8_t, 5> SPEED_CODES      = {0x02, 0x01, 0x00, 0xFF, 0xFE};
constexpr std::array<uint8_t, 5> BRIGHTNESS_CODES = {0x08, 0x03, 0x02, 0x01, 0x00};

constexpr uint8_t WHITE_LIMIT = 0x99;

std::string PortPath(libusb_device* device)
{
    std::array<uint8_t, MAX_PORT_NUMBERS> ports{};
    int count = libusb_get_port_numbers(device, ports.data(), MAX_PORT_NUMBERS);
    if(count < 1)
    {
        return "";
    }
    std::string path = "USB: ";
    for(int i = 0; i < count && i < MAX_PORT_NUMBERS; i++)
    {
        path += (i ? ":" : "") + std::to_string(ports[i]);
    }
    return path;
}
}

LianLiUsbHubLink::LianLiUsbHubLink(libusb_device* device, const libusb_device_descriptor& descriptor)
{
    if(libusb_open(device, &handle) != LIBUSB_SUCCESS)
    {
        handle = nullptr;
        return;
    }
    location = PortPath(device);

    // Index 0 names no string (it is the language list).
    std::array<unsigned char, SERIAL_BUFFER_SIZE> text{};
    int length = descriptor.iSerialNumber == 0
                   ? 0
                   : libusb_get_string_descriptor_ascii(handle, descriptor.iSerialNumber, text.data(), SERIAL_BUFFER_SIZE);
    if(length > 0)
    {
        serial.assign(reinterpret_cast<const char*>(text.data()), std::min(length, SERIAL_BUFFER_SIZE - 1));
    }

    std::array<unsigned char, VERSION_LENGTH> reply{};
    int got = libusb_control_transfer(handle, REQUEST_TYPE_VENDOR_IN, REQUEST_READ_REGISTER, 0, VERSION_REGISTER,
                                      reply.data(), VERSION_LENGTH, TRANSFER_TIMEOUT_MS);
    if(got == static_cast<int>(VERSION_LENGTH))
    {
        char buffer[16];
        std::snprintf(buffer, sizeof(buffer), "%x.%x.%x.%x.%x", reply[0], reply[1], reply[2], reply[3], reply[4]);
        version = buffer;
    }
}

LianLiUsbHubLink::~LianLiUsbHubLink()
{
    if(handle)
    {
        libusb_close(handle);
        handle = nullptr;
    }
}

void LianLiUsbHubLink::WriteRegister(uint16_t reg, std::span<const uint8_t> data)
{
    if(!handle)
    {
        return;
    }
    // libusb takes a mutable buffer even for OUT transfers.
    std::vector<unsigned char> buffer(data.begin(), data.end());
    libusb_control_transfer(handle, REQUEST_TYPE_VENDOR_OUT, REQUEST_WRITE_REGISTER, 0, reg, buffer.data(),
                            static_cast<uint16_t>(buffer.size()), TRANSFER_TIMEOUT_MS);
}

DetectedControllers DetectLianLiUsbHubs(uint16_t product, const LianLiUsbHubMaker& make)
{
    DetectedControllers found;
    if(!AcquireDefaultUsbContext())
    {
        return found;
    }
    libusb_device** list  = nullptr;
    ssize_t         count = libusb_get_device_list(nullptr, &list);
    if(count < 0 || !list)
    {
        return found;
    }
    for(ssize_t i = 0; i < count && list[i]; i++)
    {
        libusb_device_descriptor descriptor{};
        if(libusb_get_device_descriptor(list[i], &descriptor) != LIBUSB_SUCCESS || descriptor.idVendor != LIANLI_USB_VID
           || descriptor.idProduct != product)
        {
            continue;
        }
        found.push_back(make(list[i], descriptor));
    }
    libusb_free_device_list(list, 1);
    return found;
}

void SetupLianLiChannelZones(RGBController& device, uint32_t leds_max)
{
    std::vector<LinearZoneSpec> specs;
    for(uint32_t channel = 0; channel < LIANLI_HUB_CHANNELS; channel++)
    {
        specs.push_back({.name      = "Channel " + std::to_string(channel + 1),
                         .leds_max  = leds_max,
                         .led_value = channel});
    }
    SetupLinearZones(device, specs);
}

uint8_t LianLiSpeedCode(uint32_t speed)
{
    return speed < SPEED_CODES.size() ? SPEED_CODES[speed] : 0x00;
}

uint8_t LianLiBrightnessCode(uint32_t brightness)
{
    return brightness < BRIGHTNESS_CODES.size() ? BRIGHTNESS_CODES[brightness] : 0x00;
}

rgb_color LianLiWhiteLimit(rgb_color color)
{
    uint8_t red = RGBGetRValue(color);
    if(red > WHITE_LIMIT && red == RGBGetGValue(color) && red == RGBGetBValue(color))
    {
        return ToRGBColor(WHITE_LIMIT, WHITE_LIMIT, WHITE_LIMIT);
    }
    return color;
}

void PutLianLiRBG(uint8_t* at, rgb_color color)
{
    at[0] = RGBGetRValue(color);
    at[1] = RGBGetBValue(color);
    at[2] = RGBGetGValue(color);
}
