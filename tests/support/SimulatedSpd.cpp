/*
 * Builds SPD memory images and puts the chips that serve them on a simulated bus. Both image
 * builders share one helper and differ in size and field offsets. DDR4 modules of a set hold the
 * same page state as the two page-select addresses, so one write there switches them all.
 */
#include "SimulatedSpd.h"

#include <algorithm>

namespace
{
std::vector<uint8_t> SpdImage(size_t size, uint8_t type, size_t id_at, uint8_t bank, uint8_t code,
                              size_t part_at, size_t part_len, const std::string& part)
{
    std::vector<uint8_t> image(size, 0x00);
    image[2]         = type;
    image[id_at]     = bank;
    image[id_at + 1] = code;
    // Blanks go in first, so a short part number ends up padded and a long one is cut at part_len.
    std::fill_n(image.begin() + static_cast<long>(part_at), part_len, ' ');
    std::copy_n(part.begin(), std::min(part.size(), part_len), image.begin() + static_cast<long>(part_at));
    return image;
}
}

std::vector<uint8_t> Ddr4SpdImage(uint8_t bank, uint8_t code, const std::string& part, uint8_t type)
{
    std::vector<uint8_t> image = SpdImage(512, type, 320, bank, code, 329, 20, part);
    image[0]                   = 0x23;   // 384 bytes used of 512
    return image;
}

std::vector<uint8_t> Ddr5SpdImage(uint8_t bank, uint8_t code, const std::string& part, uint8_t type)
{
    return SpdImage(2048, type, 512, bank, code, 521, 30, part);
}

Ddr4SpdSet::Ddr4SpdSet(SimulatedSMBus& bus) : bus(bus)
{
    bus.Add<PageSelectChip>(0x36, page, 0);
    bus.Add<PageSelectChip>(0x37, page, 1);
}

PagedChip& Ddr4SpdSet::AddModule(uint8_t address, std::vector<uint8_t> image)
{
    return bus.Add<PagedChip>(address, std::move(image), PagedChipConfig{256, 0, std::nullopt}, page);
}

PagedChip& AddDdr5Hub(SimulatedSMBus& bus, uint8_t address, std::vector<uint8_t> image)
{
    // No page state is passed, so the default argument makes a separate one for each hub.
    PagedChip& hub = bus.Add<PagedChip>(address, std::move(image), PagedChipConfig{128, 0x80, uint8_t{11}});
    hub.regs[0]    = 0x51;
    hub.regs[1]    = 0x18;
    return hub;
}
