#pragma once

#include "SimulatedSMBus.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// SPD contents with the fields the program reads: memory type at byte 2, the
// module maker's JEDEC bank and code bytes, a blank-padded part number.
std::vector<uint8_t> Ddr4SpdImage(uint8_t bank, uint8_t code, const std::string& part, uint8_t type = 0x0C);
std::vector<uint8_t> Ddr5SpdImage(uint8_t bank, uint8_t code, const std::string& part, uint8_t type = 0x12);

// DDR4 EEPROMs share one page selection, set by writing to 0x36 (page 0) or
// 0x37 (page 1); each module shows 256 bytes of its 512 at a time.
class Ddr4SpdSet
{
public:
    explicit Ddr4SpdSet(SimulatedSMBus& bus);
    PagedChip& AddModule(uint8_t address, std::vector<uint8_t> image);

    std::shared_ptr<PageState> page = std::make_shared<PageState>();

private:
    SimulatedSMBus& bus;
};

// A DDR5 SPD hub: identity 0x51 0x18 in registers 0 and 1, page register 11,
// and 128 bytes of the 2048-byte memory at registers 0x80-0xff.
PagedChip& AddDdr5Hub(SimulatedSMBus& bus, uint8_t address, std::vector<uint8_t> image);
