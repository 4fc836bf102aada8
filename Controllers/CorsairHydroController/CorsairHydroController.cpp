#include "CorsairHydroController.h"

#include "Controllers/Common/ColorBytes.h"
#include "CorsairHydroUsb.h"

#include <algorithm>
#include <array>

namespace
{
constexpr uint8_t EP_OUT = 0x01;
constexpr uint8_t EP_IN  = 0x81;
constexpr int     ANSWER_SIZE   = 3;
constexpr int     FIRMWARE_SIZE = 7;

enum HydroCommand : uint8_t
{
    CMD_FIRMWARE = 0xAA,
    CMD_COLORS   = 0x56,
    CMD_SPEED    = 0x53,
    CMD_FIXED    = 0x55,    // also starts the colour shift
    CMD_BLINK    = 0x58,
    CMD_PULSE    = 0x52,
};
// Second byte of the effect commands; its meaning is unknown.
constexpr uint8_t EFFECT_ON = 0x01;

constexpr HydroVendorRequest SETUP[] = {{0x00, 0xFFFF}, {0x02, 0x0002}};
}

CorsairHydroController::CorsairHydroController(libusb_device_handle* dev_handle, std::string dev_name)
    : dev(dev_handle), name(std::move(dev_name))
{
    location = HydroLocation(dev);
    SendHydroVendorRequests(dev, SETUP);
    SendFirmwareRequest();
}

CorsairHydroController::~CorsairHydroController()
{
    if(dev)
    {
        libusb_close(dev);
    }
}

std::string CorsairHydroController::GetLocationString() const
{
    return "USB: " + location;
}

std::string CorsairHydroController::GetFirmwareString() const
{
    return firmware;
}

std::string CorsairHydroController::GetNameString() const
{
    return name;
}

void CorsairHydroController::SendCommand(const uint8_t* data, int length)
{
    // libusb takes a mutable buffer even for OUT transfers.
    std::array<uint8_t, 2 + 3 * MAX_COLORS> out = {};
    const int n = static_cast<int>(std::min<std::size_t>(std::max(length, 0), out.size()));
    std::copy_n(data, n, out.begin());
    int moved = 0;
    libusb_bulk_transfer(dev, EP_OUT, out.data(), n, &moved, HYDRO_TRANSFER_TIMEOUT_MS);
    std::array<uint8_t, ANSWER_SIZE> answer = {};
    libusb_bulk_transfer(dev, EP_IN, answer.data(), ANSWER_SIZE, &moved, HYDRO_TRANSFER_TIMEOUT_MS);
}

void CorsairHydroController::SendFirmwareRequest()
{
    uint8_t request = CMD_FIRMWARE;
    int     moved   = 0;
    libusb_bulk_transfer(dev, EP_OUT, &request, 1, &moved, HYDRO_TRANSFER_TIMEOUT_MS);
    // Unanswered, the text is 0.0.0.0.
    std::array<uint8_t, 8> answer = {};
    libusb_bulk_transfer(dev, EP_IN, answer.data(), FIRMWARE_SIZE, &moved, HYDRO_TRANSFER_TIMEOUT_MS);
    firmware = std::to_string(answer[3]) + "." + std::to_string(answer[4]) + "." + std::to_string(answer[5]) + "."
             + std::to_string(answer[6]);
}

void CorsairHydroController::SendColors(const std::vector<rgb_color>& colors)
{
    // One colour goes out as two of the same.
    std::vector<rgb_color> list(colors.begin(), colors.begin() + std::min(colors.size(), MAX_COLORS));
    if(list.size() == 1)
    {
        list.push_back(list[0]);
    }
    std::array<uint8_t, 2 + 3 * MAX_COLORS> command = {CMD_COLORS, static_cast<uint8_t>(list.size())};
    for(std::size_t i = 0; i < list.size(); i++)
    {
        PutRGB(command.data() + 2 + 3 * i, list[i]);
    }
    SendCommand(command.data(), static_cast<int>(2 + 3 * list.size()));
}

void CorsairHydroController::SendSpeed(uint8_t speed)
{
    const uint8_t command[] = {CMD_SPEED, speed};
    SendCommand(command, sizeof(command));
}

void CorsairHydroController::SendEffect(uint8_t effect)
{
    const uint8_t command[] = {effect, EFFECT_ON};
    SendCommand(command, sizeof(command));
}

void CorsairHydroController::SetFixed(const std::vector<rgb_color>& colors)
{
    SendColors(colors);
    SendEffect(CMD_FIXED);
}

void CorsairHydroController::SetBlink(const std::vector<rgb_color>& colors, uint8_t speed)
{
    SendColors(colors);
    SendSpeed(speed);
    SendEffect(CMD_BLINK);
}

void CorsairHydroController::SetShift(const std::vector<rgb_color>& colors, uint8_t speed)
{
    SendColors(colors);
    SendSpeed(speed);
    SendEffect(CMD_FIXED);
}

void CorsairHydroController::SetPulse(const std::vector<rgb_color>& colors, uint8_t speed)
{
    SendColors(colors);
    SendSpeed(speed);
    SendEffect(CMD_PULSE);
}
