#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// The keyboard addresses its LEDs as a 6 x 21 grid of cells, row by row.
constexpr std::size_t OKS_GRID_ROWS    = 6;
constexpr std::size_t OKS_GRID_COLUMNS = 21;
constexpr std::size_t OKS_CELL_COUNT   = OKS_GRID_ROWS * OKS_GRID_COLUMNS;

// Red, green and blue of every cell, in cell order.
using OKSFrame = std::array<uint8_t, 3 * OKS_CELL_COUNT>;

// A per-key keyboard driven by 65-byte output reports (report id 0x04, then
// one 64-byte packet). Nothing is read back.
class OKSKeyboardController : public HidFamilyController
{
public:
    // Puts the keyboard in mode 0 (brightness 0, speed 2, direction 1).
    OKSKeyboardController(hid_device* handle, const char* path, std::string name);

    // Any byte string, 64 bytes per report, each report followed by 2 ms.
    void SendData(std::span<const uint8_t> data);
    // The mode packet of the record's value, speed, brightness and direction
    // (low byte of each).
    void SetMode(const mode& m);
    // Every cell in nine colour reports, then 5 ms.
    void SetLEDs(const OKSFrame& frame);

private:
    // One report: the report id, then the packet (at most 64 bytes), zeros after.
    void SendPacket(std::span<const uint8_t> packet);
};
