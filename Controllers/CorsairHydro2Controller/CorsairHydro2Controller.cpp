/*
 * Drives a cooler's LED over USB bulk transfers. Construction resets the device and sends the
 * set-up requests; after that each colour update writes one packet and reads one answer. A failed
 * or short answer runs the set-up again. The object owns the USB handle and closes it when
 * destroyed.
 */
#include "CorsairHydro2Controller.h"

#include "Controllers/Common/ColorBytes.h"
#include "Controllers/CorsairHydroController/CorsairHydroUsb.h"

#include <array>

namespace
{
constexpr uint8_t     EP_OUT      = 0x02;
constexpr uint8_t     EP_IN       = 0x82;
constexpr std::size_t PACKET_SIZE = 19;
constexpr int         ANSWER_SIZE = 32;
constexpr std::size_t COLOR_AT    = 1;
constexpr std::size_t LIT_AT      = 13;    // 1 while the colour is not black

constexpr HydroVendorRequest INIT[] = {{0x00, 0xFFFF}, {0x02, 0x0002}, {0x01, 0x0002}, {0x04, 0x0002}};
}

CorsairHydro2Controller::CorsairHydro2Controller(libusb_device_handle* dev_handle) : dev(dev_handle)
{
    location = HydroLocation(dev);
    SendInit();
}

CorsairHydro2Controller::~CorsairHydro2Controller()
{
    if(dev)
    {
        libusb_close(dev);
    }
}

std::string CorsairHydro2Controller::GetLocationString() const
{
    return "USB: " + location;
}

void CorsairHydro2Controller::SendInit()
{
    libusb_reset_device(dev);
    SendHydroVendorRequests(dev, INIT);
}

void CorsairHydro2Controller::SetColor(const std::vector<rgb_color>& colors)
{
    if(colors.empty())
    {
        return;
    }
    const rgb_color color = colors[0];
    // Bytes 4-12 and 14-18 are fixed; what they set is unknown.
    std::array<uint8_t, PACKET_SIZE> packet = {0x10, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                               0x00, 0x0A, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01};
    PutRGB(packet.data() + COLOR_AT, color);
    // Any non-zero component sets the byte: a colour of 0, 1, 0 gives 1, and only full black gives
    // 0.
    packet[LIT_AT] = (RedByte(color) | GreenByte(color) | BlueByte(color)) ? 1 : 0;

    int moved = 0;
    libusb_bulk_transfer(dev, EP_OUT, packet.data(), PACKET_SIZE, &moved, HYDRO_TRANSFER_TIMEOUT_MS);
    std::array<uint8_t, ANSWER_SIZE> answer = {};
    // Cleared so that the byte count of the write cannot pass for that of the answer. A failed
    // write is not checked itself; it is noticed when no full answer follows.
    moved = 0;
    if(libusb_bulk_transfer(dev, EP_IN, answer.data(), ANSWER_SIZE, &moved, HYDRO_TRANSFER_TIMEOUT_MS) != 0
       || moved != ANSWER_SIZE)
    {
        // The colour is not resent: the next update brings it.
        SendInit();
    }
}
