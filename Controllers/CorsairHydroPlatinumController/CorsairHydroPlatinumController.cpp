#include "CorsairHydroPlatinumController.h"

#include "Clock.h"
#include "Controllers/Common/Checksum.h"
#include "Controllers/CorsairDeviceGuard/CorsairDeviceGuard.h"
#include "Controllers/CorsairDeviceGuard/CorsairGuardedExchange.h"

#include <algorithm>
#include <initializer_list>

namespace
{
constexpr uint8_t  REPORT_MARKER    = 0x3F;
constexpr uint32_t SEQUENCE_MAX     = 31;
constexpr int      REPLY_TIMEOUT_MS = 100;
constexpr int      PAUSE_MS         = 5;    // after every report, outside the guard
constexpr std::size_t PAYLOAD_AT    = 3;
constexpr std::size_t CRC_AT        = 64;

constexpr uint8_t  COMMAND_COLORS_FIRST = 4;
constexpr std::size_t COLORS_PER_REPORT = 20;

using Block = CorsairHydroPlatinumController::Block;

// The listed bytes, then `fill` to the end of the payload.
Block MakeBlock(std::initializer_list<uint8_t> bytes, uint8_t fill)
{
    Block block;
    block.fill(fill);
    std::copy_n(bytes.begin(), std::min(bytes.size(), block.size()), block.begin());
    return block;
}

// `count` bytes counting up from `first`, then 0xFF.
Block RampBlock(uint8_t first, uint8_t count)
{
    Block block;
    block.fill(0xFF);
    for(uint8_t i = 0; i < count; i++)
    {
        block[i] = static_cast<uint8_t>(first + i);
    }
    return block;
}

// What the bytes mean inside the cooler is not known; they go out as they are.
const Block BLOCK_A = MakeBlock({0x01, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                 0xFF, 0x7F, 0x7F, 0x7F, 0x7F, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF,
                                 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFF,
                                 0xFF, 0xFF, 0xFF, 0x00},
                                0xFF);
const Block BLOCK_B = RampBlock(0x00, 40);
const Block BLOCK_C = RampBlock(0x28, 40);
const Block BLOCK_D = MakeBlock({0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                 0xFF, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x09, 0x20, 0x07, 0x00, 0x0B, 0x00, 0xFF, 0xFF,
                                 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFF,
                                 0xFF, 0xFF, 0xFF, 0x00},
                                0xFF);
const Block BLOCK_E = MakeBlock({0x0A, 0x01, 0x04, 0x07, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x00, 0x01, 0x02,
                                 0x03, 0x04, 0x01, 0x0A, 0x07, 0x04, 0x0B, 0x0A, 0x09, 0x08, 0x07, 0x06, 0x05, 0x04,
                                 0x03, 0x02, 0x01, 0x00, 0x01, 0x0A, 0x07, 0x04, 0x01, 0x0A, 0x09, 0x08},
                                0xFF);
const Block BLOCK_F = [] {
    Block block = MakeBlock({0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0x00}, 0xFF);
    std::fill_n(block.begin() + 8, 32, 0x0C);
    return block;
}();
const Block BLOCK_G = MakeBlock({0x00, 0x00, 0xFF, 0x00, 0x4A, 0xFF, 0x00, 0x94, 0xFF, 0x00, 0xDF, 0xFF, 0x00, 0xFF,
                                 0xAA, 0x00, 0xFF, 0x15, 0x7F, 0x7F, 0x00, 0xFA, 0x00, 0x06, 0xDB, 0x00, 0x32, 0xD7,
                                 0x00, 0x58, 0xF6, 0x00, 0x76, 0x94, 0x00, 0xB4},
                                0x00);
}

CorsairHydroPlatinumController::CorsairHydroPlatinumController(hid_device* dev_handle, const char* path,
                                                               bool fan_header, std::string name)
    : dev(dev_handle), location(path ? path : ""), name(std::move(name)), fan_header(fan_header),
      guard(std::make_unique<CorsairDeviceGuard>())
{
    SendBlock(BLOCK_A, 1);
    SendBlock(BLOCK_B, 2);
    SendBlock(BLOCK_C, 3);
}

CorsairHydroPlatinumController::~CorsairHydroPlatinumController()
{
    SendBlock(BLOCK_E, 2);
    SendBlock(BLOCK_F, 3);
    SendBlock(BLOCK_G, 4);
    SendBlock(BLOCK_D, 1);
}

std::string CorsairHydroPlatinumController::GetLocationString() const
{
    return "HID: " + location;
}

std::string CorsairHydroPlatinumController::GetFirmwareString() const
{
    return firmware_version;
}

std::string CorsairHydroPlatinumController::GetNameString() const
{
    return name;
}

bool CorsairHydroPlatinumController::HasFanHeader() const
{
    return fan_header;
}

uint8_t CorsairHydroPlatinumController::SequenceByte(uint32_t seq, uint8_t command)
{
    return static_cast<uint8_t>(((seq & 0x1F) << 3) | (command & 0x07));
}

uint32_t CorsairHydroPlatinumController::NextSequence()
{
    uint32_t current = sequence.load();
    uint32_t next    = 0;
    do
    {
        next = current >= SEQUENCE_MAX ? 1 : current + 1;
    } while(!sequence.compare_exchange_weak(current, next));
    return next;
}

bool CorsairHydroPlatinumController::WriteReport(std::array<uint8_t, REPORT_SIZE>& report, uint8_t command)
{
    report[0]      = 0x00;
    report[1]      = REPORT_MARKER;
    report[2]      = SequenceByte(NextSequence(), command);
    report[CRC_AT] = Crc8(std::span<const uint8_t>(report.data() + 2, CRC_AT - 2));
    return HidSendReport(dev.Get(), HidReportKind::Output, report.data(), report.size(), REPORT_SIZE);
}

void CorsairHydroPlatinumController::SendBlock(const Block& data, uint8_t command)
{
    std::array<uint8_t, REPORT_SIZE> report{};
    std::copy(data.begin(), data.end(), report.begin() + PAYLOAD_AT);
    {
        DeviceGuardLock lock = guard.AwaitExclusiveAccess();
        if(!CorsairExchangeMayProceed(lock, name.c_str(), GetLocationString()))
        {
            return;
        }
        WriteReport(report, command);
        std::array<uint8_t, REPORT_SIZE> reply{};
        int got = hid_read_timeout(dev.Get(), reply.data(), reply.size(), REPLY_TIMEOUT_MS);
        if(firmware_version.empty() && got > 3)
        {
            firmware_version = std::to_string(reply[2] >> 4) + "." + std::to_string(reply[2] & 0x0F) + "."
                             + std::to_string(reply[3]);
        }
    }
    Clock::SleepMs(PAUSE_MS);
}

void CorsairHydroPlatinumController::SendColors(const std::vector<rgb_color>& colors, std::size_t start,
                                                std::size_t end, uint8_t command)
{
    std::array<uint8_t, REPORT_SIZE> report{};
    for(std::size_t i = 0; start + i < end && i < COLORS_PER_REPORT; i++)
    {
        rgb_color c                      = colors[start + i];
        report[PAYLOAD_AT + 3 * i]       = static_cast<uint8_t>(RGBGetBValue(c));
        report[PAYLOAD_AT + 3 * i + 1]   = static_cast<uint8_t>(RGBGetGValue(c));
        report[PAYLOAD_AT + 3 * i + 2]   = static_cast<uint8_t>(RGBGetRValue(c));
    }
    {
        DeviceGuardLock lock = guard.AwaitExclusiveAccess();
        if(!CorsairExchangeMayProceed(lock, name.c_str(), GetLocationString()))
        {
            return;
        }
        WriteReport(report, command);
    }
    Clock::SleepMs(PAUSE_MS);
}

void CorsairHydroPlatinumController::SetLEDs(const std::vector<rgb_color>& colors)
{
    std::size_t n = std::min<std::size_t>(colors.size(), MAX_LEDS);
    // The first report goes out even with no colours.
    for(std::size_t start = 0, command = COMMAND_COLORS_FIRST; start == 0 || start < n;
        start += COLORS_PER_REPORT, command++)
    {
        SendColors(colors, start, std::min(n, start + COLORS_PER_REPORT), static_cast<uint8_t>(command));
    }
}
