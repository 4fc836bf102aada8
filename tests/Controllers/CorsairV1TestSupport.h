#pragma once

// Fakes shared by the first-generation Corsair peripheral tests: a device on
// the fake HID bus, its firmware reply, and the adapter the detector builds.

#include "DeviceIdle.h"
#include "FakeHidapi.h"
#include "HIDFamilyTraffic.h"
#include "HidTraffic.h"

#include "Controllers/CorsairPeripheralController/CorsairPeripheralControllerDetect.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace CorsairV1Test
{
inline const std::string PATH = "/dev/hidraw3";

constexpr uint8_t KEYBOARD = 0xC0;
constexpr uint8_t MOUSE    = 0xC1;
constexpr uint8_t PAD      = 0xC2;

inline FakeHid::VirtualDevice Device(uint16_t pid)
{
    return HidRecord(PATH, 0x1B1C, pid, 1, 0xFFC2, 0x0000, L"CV1-0007");
}

// What the firmware information reply carries. Bytes 14 and 15 never move;
// the rest sit one byte later in a feature report.
struct Firmware
{
    uint8_t kind;
    uint8_t byte14 = 0;
    uint8_t byte15 = 0;
    uint8_t layout = 0;
    uint8_t major  = 1;
    uint8_t minor  = 0;
};

inline std::vector<uint8_t> FirmwareReply(const Firmware& f, bool as_feature)
{
    const size_t         s = as_feature ? 1 : 0;
    std::vector<uint8_t> reply(65, 0);
    reply[8 + s]  = f.minor;
    reply[9 + s]  = f.major;
    reply[14]     = f.byte14;
    reply[15]     = f.byte15;
    reply[20 + s] = f.kind;
    reply[23 + s] = f.layout;
    return reply;
}

inline void Answer(const Firmware& f, bool as_feature = false, const std::string& path = PATH)
{
    FakeHid::QueueReply(path, as_feature ? FakeHid::Report::GetFeature : FakeHid::Report::Read,
                        FirmwareReply(f, as_feature));
}

// A keyboard answering with its own product id (byte 14 high).
inline Firmware Keyboard(uint16_t pid, uint8_t layout = 0)
{
    return {KEYBOARD, static_cast<uint8_t>(pid >> 8), static_cast<uint8_t>(pid & 0xFF), layout};
}

// The adapter the detector builds on a fresh device that answers `f` at once.
inline std::unique_ptr<RGBController> Detect(uint16_t pid, const Firmware& f, const std::string& name = "Corsair Test")
{
    return DetectOnFake(DetectCorsairPeripheralControllers, Device(pid), name, false, [&] { Answer(f); });
}

// The traffic an action on the adapter causes once its update thread is idle.
inline std::vector<std::string> TrafficOf(RGBController& dev, const std::function<void(RGBController&)>& act)
{
    FakeHid::ClearReports();
    act(dev);
    EXPECT_TRUE(WaitForDeviceIdle(dev));
    return HidTraffic(PATH);
}

// The output reports sent to the node, whole.
inline std::vector<std::vector<uint8_t>> Writes()
{
    return OutputReports(PATH);
}
}
