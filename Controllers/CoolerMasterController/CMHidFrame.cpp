#include "CMHidFrame.h"

#include "Controllers/Common/ColorBytes.h"

#include <algorithm>

namespace
{
constexpr std::size_t FIRST_PAGE_DATA = 58;
constexpr std::size_t PAGE_DATA       = 63;
constexpr uint8_t     MIDDLE_PAGES    = 5;
constexpr uint8_t     LAST_PAGE       = 0x86;
}

namespace CMHid
{
FrameBlock FillFrameBlock(const rgb_color* colours, std::size_t count, std::size_t max_leds)
{
    FrameBlock block{};
    count = std::min({count, max_leds, FRAME_BLOCK_SIZE / 3});
    for(std::size_t i = 0; colours && i < count; i++)
    {
        PutRGB(block.data() + 3 * i, colours[i]);
    }
    return block;
}

void SendFrameBlock(HidReportDevice& dev, const std::array<uint8_t, 5>& header, const FrameBlock& block)
{
    Report page{};
    std::copy(header.begin(), header.end(), page.begin() + 2);
    std::copy_n(block.begin(), FIRST_PAGE_DATA, page.begin() + 7);
    Send(dev, page);

    std::size_t at = FIRST_PAGE_DATA;
    for(uint8_t n = 1; n <= MIDDLE_PAGES + 1; n++, at += PAGE_DATA)
    {
        page.fill(0);
        page[1] = n <= MIDDLE_PAGES ? n : LAST_PAGE;
        std::copy_n(block.begin() + static_cast<std::ptrdiff_t>(at), PAGE_DATA, page.begin() + 2);
        Send(dev, page);
    }
}
}
