/*
 * Talks to one card through short raw I2C writes and a status read. The colour setters choose a
 * four-byte header and go through SendColorPacket, while spectrum cycle and off pass a bare
 * four-byte body straight to Send, which adds the checksum and writes. GetMode and GetColor each
 * make a fresh status read, as nothing is cached here.
 */
#include "ColorfulTuringGPUController.h"

#include "Controllers/Common/Checksum.h"
#include "Controllers/Common/I2CHelpers.h"
#include "i2c_smbus.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

namespace
{
// Status layout: bytes 2-4 the mode code (most significant first), 5-7 the colour.
constexpr size_t STATUS_MODE_OFFSET  = 2;
constexpr size_t STATUS_COLOR_OFFSET = 5;

// A status reply as far as it came: missing bytes count as 0.
ColorfulTuringStatus ParseStatus(std::span<const uint8_t> reply)
{
    // Widening to 32 bits makes the shifts below fit: bytes 01 32 02 at offsets 2 to 4 give
    // 0x013202.
    auto at = [&](size_t i) -> uint32_t { return i < reply.size() ? reply[i] : 0; };
    ColorfulTuringStatus status;
    status.mode_code = at(STATUS_MODE_OFFSET) << 16 | at(STATUS_MODE_OFFSET + 1) << 8 | at(STATUS_MODE_OFFSET + 2);
    status.color     = ToRGBColor(at(STATUS_COLOR_OFFSET), at(STATUS_COLOR_OFFSET + 1), at(STATUS_COLOR_OFFSET + 2));
    return status;
}
}

ColorfulTuringGPUController::ColorfulTuringGPUController(i2c_smbus_interface* bus, uint8_t address, std::string name)
    : I2CCardChip(bus, address, std::move(name))
{
}

ColorfulTuringStatus ColorfulTuringGPUController::ReadStatus()
{
    std::array<uint8_t, STATUS_BYTES> reply;
    int                               received = ReadRawI2C(bus, address, reply);
    // A negative result must be caught before the cast to size_t below; it yields the struct's
    // defaults, mode code 0 and black.
    if(received < 0)
    {
        return {};
    }
    return ParseStatus(std::span<const uint8_t>(reply.data(), static_cast<size_t>(received)));
}

uint32_t ColorfulTuringGPUController::GetMode()
{
    return ReadStatus().mode_code;
}

rgb_color ColorfulTuringGPUController::GetColor()
{
    return ReadStatus().color;
}

// `body` followed by its complement checksum.
void ColorfulTuringGPUController::Send(std::span<const uint8_t> body)
{
    std::array<uint8_t, MAX_BODY_BYTES + 1> packet{};
    // The buffer holds seven body bytes and the checksum, so a longer body is dropped before the
    // copy and nothing is written.
    if(body.size() > MAX_BODY_BYTES)
    {
        return;
    }
    std::copy(body.begin(), body.end(), packet.begin());
    // For the off body 85 00 00 0A the sum is 8F, so the last byte is 70 and the total comes to
    // FF.
    packet[body.size()] = static_cast<uint8_t>(~AdditiveChecksum8(body));
    WriteRawI2C(bus, address, std::span<const uint8_t>(packet.data(), body.size() + 1));
}

void ColorfulTuringGPUController::SendColorPacket(const ColorHeader& header, rgb_color color)
{
    std::array<uint8_t, MAX_BODY_BYTES> body{};
    std::copy(header.begin(), header.end(), body.begin());
    body[header.size()]     = static_cast<uint8_t>(RGBGetRValue(color));
    body[header.size() + 1] = static_cast<uint8_t>(RGBGetGValue(color));
    body[header.size() + 2] = static_cast<uint8_t>(RGBGetBValue(color));
    Send(body);
}

void ColorfulTuringGPUController::SetDirect(rgb_color color, bool save)
{
    // The last three bytes of the save header, 02 32 02, spell the adapter's MODE_DIRECT code
    // 0x023202. The header for unsaved colours carries 00 20 10, which is none of the adapter's
    // mode values.
    if(save)
    {
        SendColorPacket({0x88, 0x02, 0x32, 0x02}, color);
    }
    else
    {
        SendColorPacket({0x08, 0x00, 0x20, 0x10}, color);
    }
}

void ColorfulTuringGPUController::SetBreathing(rgb_color color)
{
    SendColorPacket({0x88, 0x01, 0x32, 0x02}, color);
}

void ColorfulTuringGPUController::SetStateDisplay(rgb_color color)
{
    SendColorPacket({0x08, 0x01, 0x32, 0x04}, color);
}

void ColorfulTuringGPUController::SetSpectrumCycle()
{
    Send(std::to_array<uint8_t>({0x85, 0x04, 0x32, 0x02}));
}

void ColorfulTuringGPUController::SetOff()
{
    Send(std::to_array<uint8_t>({0x85, 0x00, 0x00, 0x0A}));
}
