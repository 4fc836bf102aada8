#include "HYTEMousematController.h"

#include <array>

namespace
{
constexpr uint8_t Scaled(uint32_t channel)
{
    return static_cast<uint8_t>(channel * 72 / 100);
}
}

HYTEMousematController::HYTEMousematController(const std::string& port_name, std::string name)
    : name(std::move(name)), port_name(port_name),
      port(port_name.c_str(), BAUD_RATE, SERIAL_PORT_PARITY_NONE, SERIAL_PORT_SIZE_8, SERIAL_PORT_STOP_BITS_1, false)
{
}

HYTEMousematController::~HYTEMousematController()
{
    port.serial_close();
}

void HYTEMousematController::SetMode(uint8_t mode_value)
{
    const std::array<char, 4> command = {'\xFF', '\xDC', '\x05', static_cast<char>(mode_value)};
    port.serial_write(command.data(), static_cast<int>(command.size()));
}

std::vector<uint8_t> HYTEMousematController::ColorFrame(std::span<const rgb_color> colors)
{
    std::vector<uint8_t> frame(FRAME_SIZE, 0);
    const uint8_t        header[] = {0xFF, 0xEE, 0x02, 0x01, 0x00, static_cast<uint8_t>(LED_COUNT), 0x00};
    std::copy(std::begin(header), std::end(header), frame.begin());
    for(std::size_t k = 0; k < LED_COUNT && k < colors.size(); k++)
    {
        frame[7 + 3 * k] = Scaled(RGBGetGValue(colors[k]));
        frame[8 + 3 * k] = Scaled(RGBGetRValue(colors[k]));
        frame[9 + 3 * k] = Scaled(RGBGetBValue(colors[k]));
    }
    return frame;
}

void HYTEMousematController::SendColors(std::span<const rgb_color> colors)
{
    const std::vector<uint8_t> frame = ColorFrame(colors);
    port.serial_write(reinterpret_cast<const char*>(frame.data()), static_cast<int>(frame.size()));
}
