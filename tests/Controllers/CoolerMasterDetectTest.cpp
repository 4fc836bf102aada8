/*
 * Checks the Cooler Master HID registrations against a fixed table, then runs seven of the detect
 * functions on a fake device. ROWS pairs each expected registration with the function it must
 * carry; the first test fetches the registered records and compares them with ROWS index by index.
 * The second test calls detect functions directly through DetectOnFake and looks at the adapter
 * they return. It needs no registration lookup, but it does use the shared fake HID state, which
 * it resets at the end.
 */
#include "AdapterHelpers.h"
#include "FakeHidapi.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"

#include "Controllers/CoolerMasterController/CMARGBController/CMARGBControllerDetect.h"
#include "Controllers/CoolerMasterController/CMARGBGen2A1Controller/CMARGBGen2A1ControllerDetect.h"
#include "Controllers/CoolerMasterController/CMKeyboardController/CMKeyboardControllerDetect.h"
#include "Controllers/CoolerMasterController/CMRGBController/CMRGBControllerDetect.h"
#include "Controllers/CoolerMasterController/CMSmallARGBController/CMSmallARGBControllerDetect.h"
#include "Controllers/CoolerMasterController/CoolerMasterControllerDetect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// One expected registration and the detect function stored with it. Row i is compared with record
// i, so the position of a row matters as much as its content.
struct Row
{
    HIDRegistration          registration;
    HIDDetectFunctionPointer detect;
};

constexpr int VID = 0x2516;

// These hold plain function pointers, so comparing one with a registered target compares
// addresses, and an alias equals the function it was set from.
const auto GEN2 = DetectCoolerMasterARGBGen2A1Controllers;
const auto KBD  = DetectCoolerMasterKeyboards;
const auto KBD1 = DetectCoolerMasterKeyboardsV1;
const auto MOUSE = DetectCoolerMasterMouseControllers;
const auto PAD  = DetectCoolerMasterMousematControllers;
const auto GPU  = DetectCoolerMasterGPUControllers;

// Fields are name, vendor, product, interface, usage page and usage. The rows follow the order of
// the records and are not grouped by function: the three MasterKeys rows with KBD1 sit between KBD
// rows. A new registration has to go in at its own place, not at the end.
const Row ROWS[] = {
    {{"Cooler Master ARGB Gen 2 A1 Mini", VID, 0x01CB, 1, 0xFF01, 0x01}, GEN2},
    {{"Cooler Master ARGB Gen 2 A1", VID, 0x0173, 1, 0xFF01, 0x01}, GEN2},
    {{"Cooler Master ARGB Gen 2 A1 V2", VID, 0x01C9, 1, 0xFF01, 0x01}, GEN2},
    {{"Cooler Master ARGB", VID, 0x1011, 0, 0xFF00, 0x01}, DetectCoolerMasterARGBControllers},
    {{"Cooler Master GD160 ARGB Gaming Desk", VID, 0x01A9, 0, 0xFF00, 0x01}, DetectCoolerMasterGD160Controllers},
    {{"Cooler Master GM27-FQS ARGB Monitor", VID, 0x01BB, 0, 0xFF00, 0x01}, DetectCoolerMasterMonitorControllers},
    {{"Cooler Master GM34-CWQ ARGB Monitor", VID, 0x01BF, 0, 0xFF00, 0x01}, DetectCoolerMasterMonitorControllers},
    {{"Cooler Master CK530", VID, 0x009F, 1, 0xFF00, 0x01}, KBD},
    {{"Cooler Master CK530 V2", VID, 0x0147, 1, 0xFF00, 0x01}, KBD},
    {{"Cooler Master CK550 V2", VID, 0x0145, 1, 0xFF00, 0x01}, KBD},
    {{"Cooler Master CK550 V1 / CK552", VID, 0x007F, 1, 0xFF00, 0x01}, KBD},
    {{"Cooler Master MK730", VID, 0x008F, 1, 0xFF00, 0x01}, KBD},
    {{"Cooler Master MK750", VID, 0x0067, 1, 0xFF00, 0x01}, KBD},
    {{"Cooler Master MK850", VID, 0x0069, 1, 0xFF00, 0x01}, KBD},
    {{"Cooler Master MasterKeys Pro L", VID, 0x003B, 1, 0xFF00, 0x01}, KBD1},
    {{"Cooler Master MasterKeys Pro L White", VID, 0x0047, 1, 0xFF00, 0x01}, KBD1},
    {{"Cooler Master MasterKeys Pro S", VID, 0x003C, 1, 0xFF00, 0x01}, KBD1},
    {{"Cooler Master SK620 Black", VID, 0x0157, 1, 0xFF00, 0x01}, KBD},
    {{"Cooler Master SK620 White", VID, 0x0159, 1, 0xFF00, 0x01}, KBD},
    {{"Cooler Master SK622 Black", VID, 0x0149, 1, 0xFF00, 0x01}, KBD},
    {{"Cooler Master SK622 White", VID, 0x014B, 1, 0xFF00, 0x01}, KBD},
    {{"Cooler Master SK630", VID, 0x0089, 1, 0xFF00, 0x01}, KBD},
    {{"Cooler Master SK650", VID, 0x008D, 1, 0xFF00, 0x01}, KBD},
    {{"Cooler Master SK652", VID, 0x015D, 1, 0xFF00, 0x01}, KBD},
    {{"Cooler Master SK653", VID, 0x01AB, 1, 0xFF00, 0x01}, KBD},
    {{"Cooler Master MM530", VID, 0x0065, 1, 0xFF00, 0x01}, MOUSE},
    {{"Cooler Master MM711", VID, 0x0101, 1, 0xFF00, 0x01}, DetectCoolerMasterMM711Controllers},
    {{"Cooler Master MM712", VID, 0x0169, 3, 0xFF0A, 0x02}, DetectCoolerMasterMM712Controllers},
    {{"Cooler Master MM720", VID, 0x0141, 1, 0xFF00, 0x01}, MOUSE},
    {{"Cooler Master MM730", VID, 0x0165, 1, 0xFF00, 0x01}, MOUSE},
    {{"Cooler Master MP750 Large", VID, 0x0107, -1, 0xFF00, 0x01}, PAD},
    {{"Cooler Master MP750 Medium", VID, 0x0105, -1, 0xFF00, 0x01}, PAD},
    {{"Cooler Master MP750 XL", VID, 0x0109, -1, 0xFF00, 0x01}, PAD},
    {{"Cooler Master Radeon RX 6000 GPU", VID, 0x014D, 1, -1, -1}, GPU},
    {{"Cooler Master Radeon RX 6900 GPU", VID, 0x015B, 1, -1, -1}, GPU},
    {{"Cooler Master RGB", VID, 0x004F, 1, 0xFF00, 0x01}, DetectCoolerMasterRGBControllers},
    {{"Cooler Master Small ARGB", VID, 0x1000, 0, 0xFF00, 0x01}, DetectCoolerMasterSmallARGBControllers},
};
}

TEST(CoolerMasterDetectTest, AllRegistrationsInOrder)
{
    // Each function that occurs in ROWS is listed once, whatever the number of its rows: KBD
    // stands here once for its fifteen keyboards. A function new to ROWS has to be added here as
    // well.
    const HIDDetectFunctionPointer functions[] = {
        GEN2, DetectCoolerMasterARGBControllers, DetectCoolerMasterGD160Controllers,
        DetectCoolerMasterMonitorControllers, KBD, KBD1, MOUSE, DetectCoolerMasterMM711Controllers,
        DetectCoolerMasterMM712Controllers, PAD, GPU, DetectCoolerMasterRGBControllers,
        DetectCoolerMasterSmallARGBControllers};
    const auto records = RegisteredHIDRecords(functions);
    std::vector<HIDRegistration> expected;
    for(const Row& r : ROWS)
    {
        expected.push_back(r.registration);
    }
    // The literal count notices a row lost from ROWS even if the matching registration went with
    // it, a case in which the two lists would still agree.
    ASSERT_EQ(expected.size(), 37u);
    // A fatal failure inside a helper ends just the helper. The wrapper ends the test too, so the
    // loop below does not go on to index ROWS by the size of a list that failed the comparison.
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, std::span<const HIDRegistration>(expected)));
    for(std::size_t i = 0; i < records.size(); i++)
    {
        SCOPED_TRACE(ROWS[i].registration.name);
        // target() gives null unless the stored callable is exactly this pointer type, as it would
        // for a lambda around the detect function. Hence the null check before the pointer is
        // followed.
        const auto* target = records[i].function.target<HIDDetectFunctionPointer>();
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(*target, ROWS[i].detect);
    }
}

// Each case goes through detection twice: once to get an adapter of the right type and location,
// and once with the last argument of DetectOnFake set to true, where no adapter may come back.
TEST(CoolerMasterDetectTest, PlainDetectFunctionsBuildOneAdapter)
{
    struct Case
    {
        HIDDetectFunctionPointer detect;
        uint16_t                 pid;
        const char*              name;
        device_type              type;
    } cases[] = {
        {DetectCoolerMasterGD160Controllers, 0x01A9, "Cooler Master GD160 ARGB Gaming Desk", DEVICE_TYPE_ACCESSORY},
        {DetectCoolerMasterMonitorControllers, 0x01BF, "Cooler Master GM34-CWQ ARGB Monitor", DEVICE_TYPE_MONITOR},
        {DetectCoolerMasterMM711Controllers, 0x0101, "Cooler Master MM711", DEVICE_TYPE_MOUSE},
        {DetectCoolerMasterMM712Controllers, 0x0169, "Cooler Master MM712", DEVICE_TYPE_MOUSE},
        {MOUSE, 0x0165, "Cooler Master MM730", DEVICE_TYPE_MOUSE},
        {PAD, 0x0109, "Cooler Master MP750 XL", DEVICE_TYPE_MOUSEMAT},
        {GPU, 0x015B, "Cooler Master Radeon RX 6900 GPU", DEVICE_TYPE_GPU},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeHid::VirtualDevice v{"/dev/hidraw9", 0x2516, c.pid};
        v.manufacturer_string = L"Cooler Master";
        v.product_string      = L"Device";
        auto dev              = DetectOnFake(c.detect, v, c.name);
        ASSERT_NE(dev, nullptr);
        // The adapter keeps its type as a plain number, so the enum value is cast before the
        // comparison.
        EXPECT_EQ(dev->type, static_cast<uint32_t>(c.type));
        EXPECT_EQ(dev->location, "HID: /dev/hidraw9");
        // The registered name is compared for three of the seven cases: the GD160 desk, the GM34
        // monitor and the MM730, picked by its product ID 0x0165.
        if(c.type == DEVICE_TYPE_ACCESSORY || c.type == DEVICE_TYPE_MONITOR || c.pid == 0x0165)
        {
            EXPECT_EQ(dev->name, c.name);
        }
        // The first adapter is destroyed before the second detection runs on the same path, so the
        // two do not overlap.
        dev.reset();
        EXPECT_EQ(DetectOnFake(c.detect, v, c.name, true), nullptr);
    }
    // These tests have no fixture to clean up after them, so the fake is emptied here for
    // whichever test runs next.
    FakeHid::Reset();
}
