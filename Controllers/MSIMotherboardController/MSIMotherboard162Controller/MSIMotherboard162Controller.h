#pragma once

#include "Controllers/MSIMotherboardController/MSIMotherboardZoneRecordController.h"

#include <cstdint>
#include <string>
#include <vector>

// One row of the 162-byte board table.
struct MSI162Board
{
    uint16_t         product_id;
    unsigned         onboard_leds;
    std::vector<int> zones;
};

// The row of a product id; the last row (the default) when none matches.
const MSI162Board& FindMSI162Board(uint16_t product_id);

// Boards with a 162-byte zone-state report; zones and onboard LED count come
// from the board table by USB product id.
class MSIMotherboard162Controller : public MSIMotherboardZoneRecordController
{
public:
    static constexpr std::size_t REPORT_SIZE = 162;

    MSIMotherboard162Controller(HidDevice dev, std::string path, uint16_t product_id, std::string name);
};
