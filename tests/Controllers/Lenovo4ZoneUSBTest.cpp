#include "HexBytes.h"
#include "HidTraffic.h"

#include "Controllers/LenovoControllers/Lenovo4ZoneUSBController/Lenovo4ZoneUSBController.h"

#include <gtest/gtest.h>

namespace
{
FakeHid::VirtualDevice Keyboard(const char* path, uint16_t pid)
{
    FakeHid::VirtualDevice v{path, 0x048D, pid};
    v.usage_page = 0xFF89;
    v.usage      = 0xCC;
    return v;
}

const FakeHid::VirtualDevice IDEAPAD = Keyboard("/dev/hidraw22", 0xC963);

// A report as the traffic lists give it: bytes 0-4, the zone colours (all
// black when empty) and bytes 17-19.
std::string Report(const std::string& head, const std::string& colors = "", const std::string& tail = "00 00 00")
{
    const std::string black = "00 00 00 00 00 00 00 00 00 00 00 00";
    return TrimTrailingZeroBytes("feature cc 16 " + head + " " + (colors.empty() ? black : colors) + " " + tail +
                                 " /33");
}
}

TEST(Lenovo4ZoneUSBTest, StateGoesOutInWireOrder)
{
    FakeHid::Reset();
    FakeHid::AddDevice(IDEAPAD);
    hid_device* handle = hid_open_path(IDEAPAD.path.c_str());
    ASSERT_NE(handle, nullptr);
    Lenovo4ZoneUSBController controller(handle, "Lenovo 5 2020");
    EXPECT_EQ(controller.GetDeviceName(), "Lenovo 5 2020");

    Lenovo4ZoneLightingState state;
    controller.SetLightingState(state);
    state = {0xCC, 0x16, 0x04, 0x02, 0x02, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 0x01, 0x00};
    controller.SetLightingState(state);
    EXPECT_EQ(HidTraffic(IDEAPAD.path),
              (std::vector<std::string>{Report("01 01 01", "ff ff ff ff ff ff ff ff ff ff ff ff"),
                                        Report("04 02 02", "01 02 03 04 05 06 07 08 09 0a 0b 0c", "00 01 00")}));
    ASSERT_EQ(FakeHid::Reports(IDEAPAD.path).size(), 2u);
    EXPECT_EQ(FakeHid::Reports(IDEAPAD.path)[1].bytes.size(), 33u);
}
