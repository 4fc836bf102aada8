#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>

// Register addresses of one mode number, one per area (bottom, wheel, logo):
// mode, first colour, brightness (first of seven for effects) and speed.
struct CougarRevengerSTRegisters
{
    std::array<uint16_t, 3> mode;
    std::array<uint16_t, 3> color;
    std::array<uint16_t, 3> brightness;
    std::array<uint16_t, 3> speed;
};

extern const std::map<uint8_t, CougarRevengerSTRegisters> CougarRevengerSTRegisterTable;

// The Cougar Revenger ST mouse: every 9-byte feature report writes one byte
// into one register; a commit report makes effect settings take hold.
class CougarRevengerSTController : public HidFamilyController
{
public:
    static constexpr std::size_t REPORT_SIZE = 9;
    static constexpr std::size_t SLOTS       = 7;
    using Colors                             = std::array<rgb_color, SLOTS>;

    // Puts every area in mode 1 (direct).
    CougarRevengerSTController(hid_device* handle, const char* path, std::string name);

    std::string GetFirmwareString() const { return version; }

    void WriteRegister(uint16_t address, uint8_t value);
    // Unknown areas or mode numbers send nothing.
    void SetMode(uint8_t area, uint8_t mode_number);
    void SetDirectColor(uint8_t area, rgb_color color, uint8_t brightness);
    void SetModeColors(uint8_t area, uint8_t mode_number, Colors colors, uint8_t brightness, uint8_t speed);

private:
    const CougarRevengerSTRegisters* Row(uint8_t mode_number, uint8_t area) const;
    void                             Commit();

    std::string version;
};
