/*
 * Sends a keyboard's colours as a fixed run of paced HID reports. The constructor sends the
 * initialisation report; each SendColors call then sends the start report, cuts the block across
 * the data reports and closes with the end report. All of them go through SendPaced, so the pause
 * also separates one update from the next.
 */
#include "DuckyKeyboardController.h"

#include "Clock.h"

#include <algorithm>
#include <array>
#include <chrono>

namespace
{
constexpr auto REPORT_PAUSE = std::chrono::milliseconds(2);

constexpr uint8_t INIT_REPORT[]  = {0x00, 0x41, 0x01};
constexpr uint8_t START_REPORT[] = {0x00, 0x56, 0x81, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
                                    0x08, 0x00, 0x00, 0x00, 0xAA, 0xAA, 0xAA, 0xAA};
// The first data report carries a header of its own before its 40 block bytes.
constexpr uint8_t DATA0_HEADER[] = {0x00, 0x56, 0x83, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x80, 0x01,
                                    0x00, 0xC1, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr uint8_t END_REPORT[]   = {0x00, 0x51, 0x28, 0x00, 0x00, 0xFF};

// Room for colour bytes is 65 - 25 = 40 in the first report and 65 - 5 = 60 in each of the other
// seven: 40 + 420 = 460.
constexpr std::size_t DATA_REPORTS = 8;
constexpr std::size_t DATA0_AT     = 25;
constexpr std::size_t DATA_AT      = 5;
}

DuckyKeyboardController::DuckyKeyboardController(hid_device* handle, const char* path, uint16_t pid,
                                                 std::string name)
    : HidFamilyController(handle, path, std::move(name), "DuckyKeyboard"), pid(pid)
{
    SendPaced(INIT_REPORT);
}

void DuckyKeyboardController::SendPaced(std::span<const uint8_t> report)
{
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
    Clock::SleepFor(REPORT_PAUSE);
}

void DuckyKeyboardController::SendColors(std::span<const uint8_t> block)
{
    SendPaced(START_REPORT);
    for(std::size_t k = 0; k < DATA_REPORTS; k++)
    {
        std::array<uint8_t, REPORT_SIZE> report = {0x00, 0x56, 0x83, static_cast<uint8_t>(k)};
        std::size_t at = DATA_AT;
        if(k == 0)
        {
            std::copy(std::begin(DATA0_HEADER), std::end(DATA0_HEADER), report.begin());
            at = DATA0_AT;
        }
        // Once the block is used up m is 0, and the remaining reports still go out with zeros
        // after their headers.
        const std::size_t m = std::min(block.size(), REPORT_SIZE - at);
        std::copy_n(block.begin(), m, report.begin() + static_cast<std::ptrdiff_t>(at));
        SendPaced(report);
        block = block.subspan(m);
    }
    SendPaced(END_REPORT);
}
