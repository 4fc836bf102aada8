#pragma once

#include "Controllers/Common/HidReportDevice.h"

#include <cstdint>
#include <span>
#include <string>

// Ducky One 2 and Shine 7: one colour block per update, sent as a start
// report, eight data reports and an end report, 2 ms apart.
class DuckyKeyboardController : public HidFamilyController
{
public:
    static constexpr std::size_t REPORT_SIZE = 65;
    static constexpr std::size_t BLOCK_SIZE  = 465;

    // Sends the initialisation report.
    DuckyKeyboardController(hid_device* handle, const char* path, uint16_t pid, std::string name);

    uint16_t GetUSBPID() const { return pid; }

    // Takes the block bytes in order; the data reports hold 460 of them.
    void SendColors(std::span<const uint8_t> block);

private:
    void SendPaced(std::span<const uint8_t> report);

    uint16_t pid;
};
