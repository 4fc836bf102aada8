#include "OKSKeyboardController.h"

#include "Clock.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace
{
constexpr std::size_t REPORT_SIZE = 65;
constexpr std::size_t PACKET_SIZE = REPORT_SIZE - 1;
constexpr uint8_t     REPORT_ID   = 0x04;

constexpr uint8_t PACKET_MAGIC = 0x5C;
constexpr uint8_t CMD_MODE     = 0x15;
constexpr uint8_t CMD_COLORS   = 0x17;
// Every payload ends with these two bytes.
constexpr uint8_t PAYLOAD_END  = 0xFF;
// Added into every check byte; where it comes from is not known.
constexpr uint8_t CHECK_SEED   = 0x35;

constexpr std::size_t HEADER_SIZE        = 4;
constexpr std::size_t MODE_PAYLOAD       = 9;
constexpr std::size_t CELLS_PER_PACKET   = 14;
constexpr std::size_t COLOR_PAYLOAD      = 4 * CELLS_PER_PACKET + 2;
constexpr std::size_t COLOR_PACKET_COUNT = OKS_CELL_COUNT / CELLS_PER_PACKET;
static_assert(COLOR_PACKET_COUNT * CELLS_PER_PACKET == OKS_CELL_COUNT, "every cell goes out");

constexpr auto DATA_PAUSE  = std::chrono::milliseconds(2);
constexpr auto FRAME_PAUSE = std::chrono::milliseconds(5);

// Header bytes and the check byte over them and the last payload byte.
std::vector<uint8_t> Packet(uint8_t command, std::size_t payload_length)
{
    std::vector<uint8_t> p(HEADER_SIZE + payload_length, 0);
    p[0]            = PACKET_MAGIC;
    p[1]            = static_cast<uint8_t>(payload_length);
    p[2]            = command;
    p[p.size() - 2] = PAYLOAD_END;
    p[p.size() - 1] = PAYLOAD_END;
    p[3]            = static_cast<uint8_t>(p[0] + p[1] + p[2] + CHECK_SEED + p[p.size() - 1]);
    return p;
}

std::vector<uint8_t> ModePacket(uint32_t value, uint32_t speed, uint32_t brightness, uint32_t direction)
{
    std::vector<uint8_t> p = Packet(CMD_MODE, MODE_PAYLOAD);
    p[4]                   = static_cast<uint8_t>(brightness);
    p[8]                   = static_cast<uint8_t>(value);
    p[9]                   = static_cast<uint8_t>(speed);
    p[10]                  = static_cast<uint8_t>(direction);
    return p;
}
}

OKSKeyboardController::OKSKeyboardController(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "OKSKeyboard")
{
    SendData(ModePacket(0, 2, 0, 1));
}

void OKSKeyboardController::SendData(std::span<const uint8_t> data)
{
    for(std::size_t off = 0; off < data.size(); off += PACKET_SIZE)
    {
        SendPacket(data.subspan(off, std::min(PACKET_SIZE, data.size() - off)));
        Clock::SleepFor(DATA_PAUSE);
    }
}

void OKSKeyboardController::SetMode(const mode& m)
{
    SendData(ModePacket(static_cast<uint32_t>(m.value), m.speed, m.brightness, m.direction));
}

void OKSKeyboardController::SetLEDs(const OKSFrame& frame)
{
    for(std::size_t p = 0; p < COLOR_PACKET_COUNT; p++)
    {
        std::vector<uint8_t> packet = Packet(CMD_COLORS, COLOR_PAYLOAD);
        for(std::size_t k = 0; k < CELLS_PER_PACKET; k++)
        {
            const std::size_t cell = p * CELLS_PER_PACKET + k;
            const std::size_t at   = HEADER_SIZE + 4 * k;
            packet[at]             = static_cast<uint8_t>(cell);
            std::copy_n(frame.begin() + static_cast<std::ptrdiff_t>(3 * cell), 3,
                        packet.begin() + static_cast<std::ptrdiff_t>(at + 1));
        }
        SendPacket(packet);
    }
    Clock::SleepFor(FRAME_PAUSE);
}

void OKSKeyboardController::SendPacket(std::span<const uint8_t> packet)
{
    std::array<uint8_t, REPORT_SIZE> report{};
    report[0] = REPORT_ID;
    std::copy_n(packet.begin(), std::min(packet.size(), PACKET_SIZE), report.begin() + 1);
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
}
