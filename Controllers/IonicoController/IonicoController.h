#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// A keyboard and a light bar sharing one report protocol: effects and colour
// slots in 9-byte feature reports, the light bar's direct colours in one
// 65-byte output report between two feature reports.
class IonicoController : public HidFamilyController
{
public:
    // Its id and 64 colour bytes: 21 whole colours and the red of a 22nd.
    static constexpr std::size_t BLOCK_REPORT_SIZE = 65;

    IonicoController(hid_device* handle, const char* path, uint16_t product_id, std::string name);

    uint16_t GetProductID() const;

    void SetMode(uint8_t mode, uint8_t speed, uint8_t brightness);
    void TurnOff();
    void SaveMode();
    // Keyboards (and LED strips with per_slot) take one slot report per
    // colour; LED strips otherwise take the block upload; other types nothing.
    void SetColors(uint32_t device_type, const std::vector<rgb_color>& colors, bool per_slot);

private:
    void SendFeature(std::initializer_list<uint8_t> bytes);
    void SendSlots(const std::vector<rgb_color>& colors);
    void SendBlock(const std::vector<rgb_color>& colors);

    uint16_t product_id;
};
