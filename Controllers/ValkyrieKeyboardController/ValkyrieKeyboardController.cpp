#include "ValkyrieKeyboardController.h"

#include "Clock.h"
#include "ValkyrieKeyboardLayout.h"

#include <algorithm>
#include <array>
#include <vector>

namespace
{
constexpr std::size_t REPORT_SIZE      = 65;
constexpr std::size_t ENTRY_SIZE       = 4;     // key code, red, green, blue
constexpr std::size_t ENTRIES_A_REPORT = 16;
constexpr std::size_t DATA_REPORTS     = 7;     // enough for 102 keys
constexpr long long   REPORT_PAUSE_MS  = 1;
constexpr long long   SETTLE_MS        = 33;    // after the end report's answer

// The start, separator and end reports are the keyboard's own; sent as they are.
constexpr std::array<uint8_t, 10> START_REPORT = {0x00, 0x04, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08};
constexpr std::array<uint8_t, 1>  SEPARATOR    = {0x00};
constexpr std::array<uint8_t, 3>  END_REPORT   = {0x00, 0x04, 0x02};
}

ValkyrieKeyboardController::ValkyrieKeyboardController(hid_device* handle, const char* path, int interface_number,
                                                       std::string name)
    : HidFamilyController(handle, path, std::move(name), "ValkyrieKeyboardController"),
      interface_number(interface_number)
{
    // The keyboard's transfers are not checked; a failed one is left to the next update.
    dev.SetFailureLogger([](std::span<const uint8_t>) {});
}

void ValkyrieKeyboardController::SendFeature(std::span<const uint8_t> data)
{
    dev.Send(HidReportKind::Feature, data, REPORT_SIZE);
    Clock::SleepMs(REPORT_PAUSE_MS);
}

void ValkyrieKeyboardController::ReadBack()
{
    std::array<uint8_t, REPORT_SIZE> answer{};
    dev.GetFeature(answer.data(), answer.size());
    Clock::SleepMs(REPORT_PAUSE_MS);
}

void ValkyrieKeyboardController::SetLEDs(std::span<const uint8_t> packed)
{
    const std::vector<ValkyrieKey>& keys = ValkyrieKeys(interface_number);

    SendFeature(START_REPORT);
    ReadBack();

    for(std::size_t p = 0; p < DATA_REPORTS; p++)
    {
        std::array<uint8_t, REPORT_SIZE> report{};
        const std::size_t                first = p * ENTRIES_A_REPORT;
        const std::size_t                last  = std::min(keys.size(), first + ENTRIES_A_REPORT);
        for(std::size_t i = first; i < last; i++)
        {
            uint8_t* entry = &report[1 + (i - first) * ENTRY_SIZE];
            entry[0]       = keys[i].code;
            for(std::size_t c = 0; c < 3; c++)
            {
                const std::size_t at = 3 * i + c;
                entry[1 + c]         = at < packed.size() ? packed[at] : 0x00;
            }
        }
        SendFeature(report);
    }

    SendFeature(SEPARATOR);
    SendFeature(END_REPORT);
    ReadBack();
    Clock::SleepMs(SETTLE_MS);
}
