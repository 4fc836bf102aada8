/*
 * Registers the SteelSeries USB devices with the detection framework and builds the matching
 * objects when one is found. A static initialiser walks the row table and registers a detect
 * function per row. Each detect function picks a protocol class, an adapter class and, where the
 * protocol class needs one, a model code, then goes through DetectOnNode. That helper turns down
 * unusable or already driven nodes before anything is opened. On an opened handle the protocol
 * object is built first and its pointer is then passed to the new adapter.
 */
#include "SteelSeriesControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "Controllers/Common/HidNodeClaim.h"
#include "RGBController_SteelSeriesHeadsets.h"
#include "RGBController_SteelSeriesMice.h"
#include "SteelSeriesAerox/SteelSeriesAeroxController.h"
#include "SteelSeriesApex3Controller/RGBController_SteelSeriesApex3.h"
#include "SteelSeriesApexController/RGBController_SteelSeriesApex.h"
#include "SteelSeriesApexController/SteelSeriesApexController.h"
#include "SteelSeriesApexController/SteelSeriesApexMController.h"
#include "SteelSeriesOldApexController/RGBController_SteelSeriesOldApex.h"

#include <memory>

namespace
{
constexpr int STEELSERIES_VID = 0x1038;
// Marks a table field that does not restrict the match. HID usage pages and usages are unsigned
// 16-bit numbers, so -1 cannot collide with a real one.
constexpr int ANY             = -1;

// Opens the record's node unless a device already drives it, and builds the
// adapter on the handle.
template <class Make>
DetectedControllers DetectOnNode(hid_device_info* info, Make make)
{
    // The order matters: the record is tested before its path is read, and the path before it is
    // looked up. The lookup is needed because one node can be offered more than once. For example,
    // two rows share product id 0x1710 on interface 0, and the second finds the node taken once
    // the first has a device on it.
    if(!info || !info->path || HidNodeHasDevice(info->path))
    {
        return {};
    }
    return DetectOpened(info, make);
}

// Builds the protocol object (handle first, then `args`) and its adapter on
// the node.
template <class Controller, class Adapter, class... Args>
DetectedControllers Build(hid_device_info* info, Args&&... args)
{
    // The lambda holds the arguments by reference and forwards them, which may move from them. It
    // must therefore run before Build returns, and no more than once.
    return DetectOnNode(info, [&](hid_device* handle) {
        auto controller = std::make_unique<Controller>(handle, std::forward<Args>(args)...);
        // release() gives up the unique_ptr's hold, so from here the adapter has the only pointer
        // to the protocol object.
        return new Adapter(controller.release());
    });
}

// A protocol object taking (handle, model, path, name).
template <class Controller, class Adapter = RGBController_SteelSeriesRival3>
DetectedControllers BuildModel(hid_device_info* info, const std::string& name, steelseries_type model)
{
    // These arguments are evaluated before DetectOnNode tests the record, hence the null check
    // here. A null path never reaches a constructor, since DetectOnNode returns first in that
    // case. The conditional also gives the argument the type char* where a bare nullptr would not.
    return Build<Controller, Adapter>(info, model, info ? info->path : nullptr, name);
}

// A protocol object taking (handle, path, name).
template <class Controller, class Adapter>
DetectedControllers BuildNamed(hid_device_info* info, const std::string& name)
{
    // Same null guard as in BuildModel, for classes that serve a single protocol and so take no
    // model code.
    return Build<Controller, Adapter>(info, info ? info->path : nullptr, name);
}

// Fixes the protocol class and adapter shared by the Rival 100, 300, 600, 650 and 700 codes, so
// their detect functions differ only in the code they pass.
DetectedControllers BuildRival(hid_device_info* info, const std::string& name, steelseries_type model)
{
    return BuildModel<SteelSeriesRivalController, RGBController_SteelSeriesRival>(info, name, model);
}
}

DetectedControllers DetectSteelSeriesApex(hid_device_info* info, const std::string& name)
{
    return DetectOnNode(info, [&](hid_device* handle) {
        // The constructor also takes the USB product id, which BuildModel does not pass, so the
        // object is built by hand. One model code serves all the per-key Apex rows that lead here,
        // and the product id is what tells them apart. Reading info inside the lambda relies on
        // DetectOnNode having tested it.
        auto controller =
            std::make_unique<SteelSeriesApexController>(handle, STEELSERIES_APEX, info->path, info->product_id, name);
        return new RGBController_SteelSeriesApex(controller.release());
    });
}

DetectedControllers DetectSteelSeriesApexM(hid_device_info* info, const std::string& name)
{
    return DetectOnNode(info, [&](hid_device* handle) {
        // Has its own protocol class and model code but uses the same adapter class as the other
        // per-key Apex keyboards, so a change to that adapter affects both.
        auto controller = std::make_unique<SteelSeriesApexMController>(handle, STEELSERIES_APEX_M, info->path, name);
        return new RGBController_SteelSeriesApex(controller.release());
    });
}

DetectedControllers DetectSteelSeriesApexTZone(hid_device_info* info, const std::string& name)
{
    return DetectOnNode(info, [&](hid_device* handle) {
        // Takes no model code: the protocol class alone selects the behaviour. The adapter is
        // shared with the 8-zone variant below.
        auto controller = std::make_unique<SteelSeriesApexTZoneController>(handle, info->path, name);
        return new RGBController_SteelSeriesApex3(controller.release());
    });
}

DetectedControllers DetectSteelSeriesApex8Zone(hid_device_info* info, const std::string& name)
{
    return DetectOnNode(info, [&](hid_device* handle) {
        // Differs from the T-zone function only in the protocol class; the Apex 3 TKL row leads
        // here, the Apex 3 row to the other.
        auto controller = std::make_unique<SteelSeriesApex8ZoneController>(handle, info->path, name);
        return new RGBController_SteelSeriesApex3(controller.release());
    });
}

DetectedControllers DetectSteelSeriesApexOld(hid_device_info* info, const std::string& name)
{
    return DetectOnNode(info, [&](hid_device* handle) {
        // Serves both the Apex 350 row and the Apex (OG)/Apex Fnatic row, with one model code for
        // the two.
        auto controller = std::make_unique<SteelSeriesOldApexController>(handle, STEELSERIES_APEX_OLD, info->path, name);
        return new RGBController_SteelSeriesOldApex(controller.release());
    });
}


DetectedControllers DetectSteelSeriesAerox3(hid_device_info* info, const std::string& name)
{
    // No adapter is named, so BuildModel's default, the Rival 3 adapter, is used. The wired Aerox
    // 3 and Aerox 5 pass the same model code and are told apart by their protocol class.
    return BuildModel<SteelSeriesAerox3Controller>(info, name, STEELSERIES_AEROX_WIRED);
}

DetectedControllers DetectSteelSeriesAerox5(hid_device_info* info, const std::string& name)
{
    return BuildModel<SteelSeriesAerox5Controller>(info, name, STEELSERIES_AEROX_WIRED);
}

// The extra model parameter means this function cannot stand in the table itself. The wrappers
// generated below fix the model and leave the two-parameter form the table needs.
DetectedControllers DetectSteelSeriesAeroxWireless(hid_device_info* info, const std::string& name,
                                                   steelseries_type model)
{
    return BuildModel<SteelSeriesAeroxWirelessController>(info, name, model);
}

// Defines one ordinary function per model, because the table stores a function taking only the
// record and the name. Each generated name must match its declaration in the header, and the macro
// is undefined after its last use so it does not leak further down.
#define STEELSERIES_AEROX_WIRELESS_ENTRY(function, model)                                                           \
    DetectedControllers function(hid_device_info* info, const std::string& name)                                  \
    {                                                                                                              \
        return DetectSteelSeriesAeroxWireless(info, name, model);                                                  \
    }

// Most models come as a pair, since the mouse shows a different product id over its wireless link
// than over its cable. The Aerox 3 is 0x1838 with the wireless code and 0x183A with the
// wireless-wired code. Swapping the two functions in the table would hand the class the wrong code
// for the connection.
STEELSERIES_AEROX_WIRELESS_ENTRY(DetectSteelSeriesAerox3Wireless, STEELSERIES_AEROX_3_WIRELESS)
STEELSERIES_AEROX_WIRELESS_ENTRY(DetectSteelSeriesAerox3WirelessWired, STEELSERIES_AEROX_3_WIRELESS_WIRED)
STEELSERIES_AEROX_WIRELESS_ENTRY(DetectSteelSeriesAerox5Wireless, STEELSERIES_AEROX_5_WIRELESS)
STEELSERIES_AEROX_WIRELESS_ENTRY(DetectSteelSeriesAerox5WirelessWired, STEELSERIES_AEROX_5_WIRELESS_WIRED)
STEELSERIES_AEROX_WIRELESS_ENTRY(DetectSteelSeriesAerox5DestinyWireless, STEELSERIES_AEROX_5_DESTINY_WIRELESS)
STEELSERIES_AEROX_WIRELESS_ENTRY(DetectSteelSeriesAerox5DestinyWirelessWired,
                                 STEELSERIES_AEROX_5_DESTINY_WIRELESS_WIRED)
STEELSERIES_AEROX_WIRELESS_ENTRY(DetectSteelSeriesAerox5DiabloWireless, STEELSERIES_AEROX_5_DIABLO_WIRELESS)
STEELSERIES_AEROX_WIRELESS_ENTRY(DetectSteelSeriesAerox5DiabloWirelessWired, STEELSERIES_AEROX_5_DIABLO_WIRELESS_WIRED)
STEELSERIES_AEROX_WIRELESS_ENTRY(DetectSteelSeriesAerox9Wireless, STEELSERIES_AEROX_9_WIRELESS)
STEELSERIES_AEROX_WIRELESS_ENTRY(DetectSteelSeriesAerox9WirelessWired, STEELSERIES_AEROX_9_WIRELESS_WIRED)
STEELSERIES_AEROX_WIRELESS_ENTRY(DetectSteelSeriesAerox3WirelessGen2, STEELSERIES_AEROX_3_WIRELESS_GEN2)
STEELSERIES_AEROX_WIRELESS_ENTRY(DetectSteelSeriesRival3Wireless, STEELSERIES_RIVAL_3_WIRELESS)

#undef STEELSERIES_AEROX_WIRELESS_ENTRY

DetectedControllers DetectSteelSeriesRival3(hid_device_info* info, const std::string& name)
{
    // Used for both Rival 3 product ids, 0x1824 and 0x184C, with the same model code. The wireless
    // Rival 3 does not come here; it goes through the Aerox wireless class.
    return BuildModel<SteelSeriesRival3Controller>(info, name, STEELSERIES_RIVAL_3);
}

DetectedControllers DetectSteelSeriesRival5(hid_device_info* info, const std::string& name)
{
    // Names its adapter explicitly, because the default would be the Rival 3 one.
    return BuildModel<SteelSeriesRival5Controller, RGBController_SteelSeriesRival5>(info, name, STEELSERIES_RIVAL_5);
}

DetectedControllers DetectSteelSeriesRival100(hid_device_info* info, const std::string& name)
{
    // The Rival 105, 106 and 110 and the DotA 2 edition also arrive here and are driven as a Rival
    // 100; only the name passed along differs.
    return BuildRival(info, name, STEELSERIES_RIVAL_100);
}

DetectedControllers DetectSteelSeriesRival300(hid_device_info* info, const std::string& name)
{
    // Covers the special editions of the Rival 300 and the Acer Predator mouse as well, all under
    // one model code.
    return BuildRival(info, name, STEELSERIES_RIVAL_300);
}

DetectedControllers DetectSteelSeriesRival650(hid_device_info* info, const std::string& name)
{
    // The cabled and the wireless Rival 650 have separate product ids but share this function and
    // code, unlike the Aerox mice, which get a code for each connection.
    return BuildRival(info, name, STEELSERIES_RIVAL_650);
}

DetectedControllers DetectSteelSeriesRival600(hid_device_info* info, const std::string& name)
{
    return BuildRival(info, name, STEELSERIES_RIVAL_600);
}

DetectedControllers DetectSteelSeriesRival700(hid_device_info* info, const std::string& name)
{
    // The Rival 710 row uses this function too, so the protocol class sees both mice as a Rival
    // 700.
    return BuildRival(info, name, STEELSERIES_RIVAL_700);
}

DetectedControllers DetectSteelSeriesSensei(hid_device_info* info, const std::string& name)
{
    // Despite the name, the Rival 310 rows lead here along with the Sensei 310 and Sensei TEN, so
    // a change to this class or adapter reaches all of them.
    return BuildModel<SteelSeriesSenseiController, RGBController_SteelSeriesSensei>(info, name, STEELSERIES_SENSEI);
}

DetectedControllers DetectSteelSeriesArctisNova3(hid_device_info* info, const std::string& name)
{
    return BuildNamed<SteelSeriesArctisNova3Controller, RGBController_SteelSeriesArctisNova3>(info, name);
}

DetectedControllers DetectSteelSeriesArctis5(hid_device_info* info, const std::string& name)
{
    // Two product ids, 0x1250 and 0x12AA, lead here, both on interface 5.
    return BuildNamed<SteelSeriesArctis5Controller, RGBController_SteelSeriesArctis5>(info, name);
}

DetectedControllers DetectSteelSeriesSiberia(hid_device_info* info, const std::string& name)
{
    return BuildNamed<SteelSeriesSiberiaController, RGBController_SteelSeriesSiberia>(info, name);
}

DetectedControllers DetectSteelSeriesQCKMat(hid_device_info* info, const std::string& name)
{
    // Every QCK Prism Cloth size and edition in the table shares this one function; the protocol
    // object is told the name but not the product id.
    return BuildNamed<SteelSeriesQCKMatController, RGBController_SteelSeriesQCKMat>(info, name);
}

namespace
{
// One line of the table. The rows are filled by position, so a new or reordered field must be
// matched in every row and in the registration call below.
struct Row
{
    const char*               name;
    int                       pid;
    // A device can expose several HID interfaces under one product id, and this picks the one to
    // open. It varies by model: the Apex 3 uses 3, the Apex 3 TKL uses 1.
    int                       interface;
    // Rows either leave page and usage both open or set both, as 0xFFC0 with usage 1. That page
    // lies in the range the HID standard leaves to vendors, which separates it from the standard
    // keyboard and mouse collections on the same interface.
    int                       usage_page;
    int                       usage;
    // Must have the two-parameter form; several rows may point to the same function.
    HIDDeviceDetectorFunction detect;
};

// Every SteelSeries device, in registration order.
const Row ROWS[] = {
    {"Acer Predator Gaming Mouse (Rival 300)", 0x1714, 0, ANY, ANY, DetectSteelSeriesRival300},
    {"SteelSeries Aerox 3 CS2 Dragon Lore Edition Wireless", 0x1878, 3, 0xFFC0, 0x0001,
     DetectSteelSeriesAerox3Wireless},
    {"SteelSeries Aerox 3 CS2 Dragon Lore Edition Wireless Wired", 0x187A, 3, 0xFFC0, 0x0001,
     DetectSteelSeriesAerox3WirelessWired},
    {"SteelSeries Aerox 3 Wireless Gen 2", 0x1890, 3, 0xFFC0, 0x0001, DetectSteelSeriesAerox3WirelessGen2},
    {"SteelSeries Aerox 3 Wired", 0x1836, 3, 0xFFC0, 0x0001, DetectSteelSeriesAerox3},
    {"SteelSeries Aerox 3 Wireless", 0x1838, 3, 0xFFC0, 0x0001, DetectSteelSeriesAerox3Wireless},
    {"SteelSeries Aerox 3 Wireless Wired", 0x183A, 3, 0xFFC0, 0x0001, DetectSteelSeriesAerox3WirelessWired},
    {"SteelSeries Aerox 5 Destiny 2 Edition Wireless", 0x185C, 3, 0xFFC0, 0x0001,
     DetectSteelSeriesAerox5DestinyWireless},
    {"SteelSeries Aerox 5 Destiny 2 Edition Wireless Wired", 0x185E, 3, 0xFFC0, 0x0001,
     DetectSteelSeriesAerox5DestinyWirelessWired},
    {"SteelSeries Aerox 5 Diablo IV Edition Wireless", 0x1860, 3, 0xFFC0, 0x0001,
     DetectSteelSeriesAerox5DiabloWireless},
    {"SteelSeries Aerox 5 Diablo IV Edition Wireless Wired", 0x1862, 3, 0xFFC0, 0x0001,
     DetectSteelSeriesAerox5DiabloWirelessWired},
    {"SteelSeries Aerox 5 Wired", 0x1850, 3, 0xFFC0, 0x0001, DetectSteelSeriesAerox5},
    {"SteelSeries Aerox 5 Wireless", 0x1852, 3, 0xFFC0, 0x0001, DetectSteelSeriesAerox5Wireless},
    {"SteelSeries Aerox 5 Wireless Wired", 0x1854, 3, 0xFFC0, 0x0001, DetectSteelSeriesAerox5WirelessWired},
    {"SteelSeries Aerox 9 Wireless", 0x1858, 3, 0xFFC0, 0x0001, DetectSteelSeriesAerox9Wireless},
    {"SteelSeries Aerox 9 Wireless Wired", 0x185A, 3, 0xFFC0, 0x0001, DetectSteelSeriesAerox9WirelessWired},
    {"SteelSeries Apex 350", 0x1206, 0, ANY, ANY, DetectSteelSeriesApexOld},
    {"SteelSeries Apex 3", 0x161A, 3, ANY, ANY, DetectSteelSeriesApexTZone},
    {"SteelSeries Apex 3 TKL", 0x1622, 1, 0xFFC0, 0x0001, DetectSteelSeriesApex8Zone},
    {"SteelSeries Apex 5", 0x161C, 1, ANY, ANY, DetectSteelSeriesApex},
    {"SteelSeries Apex 7", 0x1612, 1, ANY, ANY, DetectSteelSeriesApex},
    {"SteelSeries Apex 7 TKL", 0x1618, 1, ANY, ANY, DetectSteelSeriesApex},
    {"SteelSeries Apex 9 Mini", 0x1620, 1, ANY, ANY, DetectSteelSeriesApex},
    {"SteelSeries Apex 9 TKL", 0x1634, 1, ANY, ANY, DetectSteelSeriesApex},
    {"SteelSeries Apex M750", 0x0616, 2, ANY, ANY, DetectSteelSeriesApexM},
    {"SteelSeries Apex (OG)/Apex Fnatic", 0x1202, 0, ANY, ANY, DetectSteelSeriesApexOld},
    {"SteelSeries Apex Pro 3", 0x1640, 1, ANY, ANY, DetectSteelSeriesApex},
    {"SteelSeries Apex Pro", 0x1610, 1, ANY, ANY, DetectSteelSeriesApex},
    {"SteelSeries Apex Pro TKL 2023 Wired", 0x1628, 1, ANY, ANY, DetectSteelSeriesApex},
    {"SteelSeries Apex Pro TKL 2023 Wireless", 0x1630, 3, 0xFFC0, 0x0001, DetectSteelSeriesApex},
    {"SteelSeries Apex Pro TKL 2023 Wireless", 0x1632, 3, 0xFFC0, 0x0001, DetectSteelSeriesApex},
    {"SteelSeries Apex Pro TKL Gen 3 Wired", 0x1642, 1, ANY, ANY, DetectSteelSeriesApex},
    {"SteelSeries Apex Pro TKL Gen 3 Wireless", 0x1644, 3, 0xFFC0, 0x0001, DetectSteelSeriesApex},
    {"SteelSeries Apex Pro TKL Gen 3 Wireless", 0x1646, 3, 0xFFC0, 0x0001, DetectSteelSeriesApex},
    {"SteelSeries Apex Pro TKL", 0x1614, 1, ANY, ANY, DetectSteelSeriesApex},
    {"SteelSeries Arctis 5", 0x1250, 5, ANY, ANY, DetectSteelSeriesArctis5},
    {"SteelSeries Arctis 5", 0x12AA, 5, ANY, ANY, DetectSteelSeriesArctis5},
    {"SteelSeries Arctis Nova 3", 0x12EC, 4, 0xFFC0, 0x0001, DetectSteelSeriesArctisNova3},
    {"SteelSeries QCK Prism Cloth 3XL", 0x1516, 0, ANY, ANY, DetectSteelSeriesQCKMat},
    {"SteelSeries QCK Prism Cloth 4XL", 0x1518, 0, ANY, ANY, DetectSteelSeriesQCKMat},
    {"SteelSeries QCK Prism Cloth 5XL", 0x151A, 0, ANY, ANY, DetectSteelSeriesQCKMat},
    {"SteelSeries QCK Prism Cloth Medium", 0x150A, 0, ANY, ANY, DetectSteelSeriesQCKMat},
    {"SteelSeries QCK Prism Cloth XL CS:GO Neon Rider Ed.", 0x1514, 0, ANY, ANY, DetectSteelSeriesQCKMat},
    {"SteelSeries QCK Prism Cloth XL CS:GO Neo Noir Ed.", 0x151C, 0, ANY, ANY, DetectSteelSeriesQCKMat},
    {"SteelSeries QCK Prism Cloth XL Destiny 2 Lightfall Ed.", 0x1520, 0, ANY, ANY, DetectSteelSeriesQCKMat},
    {"SteelSeries QCK Prism Cloth XL Destiny Ed.", 0x151E, 0, ANY, ANY, DetectSteelSeriesQCKMat},
    {"SteelSeries QCK Prism Cloth XL", 0x150D, 0, ANY, ANY, DetectSteelSeriesQCKMat},
    {"SteelSeries Rival 100 DotA 2 Edition", 0x170C, 0, ANY, ANY, DetectSteelSeriesRival100},
    {"SteelSeries Rival 100", 0x1702, 0, ANY, ANY, DetectSteelSeriesRival100},
    {"SteelSeries Rival 105", 0x1814, 0, ANY, ANY, DetectSteelSeriesRival100},
    {"SteelSeries Rival 106", 0x1816, 0, ANY, ANY, DetectSteelSeriesRival100},
    {"SteelSeries Rival 110", 0x1729, 0, ANY, ANY, DetectSteelSeriesRival100},
    {"SteelSeries Rival 300 Black Ops Edition", 0x1710, 0, ANY, ANY, DetectSteelSeriesRival300},
    {"SteelSeries Rival 300 CS:GO Hyperbeast Edition", 0x171A, 0, ANY, ANY, DetectSteelSeriesRival300},
    {"SteelSeries Rival 300 CS:GO Fade Edition", 0x1394, 0, ANY, ANY, DetectSteelSeriesRival300},
    {"SteelSeries Rival 300 CS:GO Fade Edition (stm32)", 0x1716, 0, ANY, ANY, DetectSteelSeriesRival300},
    {"SteelSeries Rival 300 Dota 2 Edition", 0x1392, 0, ANY, ANY, DetectSteelSeriesRival300},
    {"SteelSeries Rival 300 HP Omen Edition", 0x1718, 0, ANY, ANY, DetectSteelSeriesRival300},
    {"SteelSeries Rival 300", 0x1710, 0, ANY, ANY, DetectSteelSeriesRival300},
    {"SteelSeries Rival 310 CS:GO Howl Edition", 0x171E, 0, ANY, ANY, DetectSteelSeriesSensei},
    {"SteelSeries Rival 310", 0x1720, 0, ANY, ANY, DetectSteelSeriesSensei},
    {"SteelSeries Rival 310 PUBG Edition", 0x1736, 0, ANY, ANY, DetectSteelSeriesSensei},
    {"SteelSeries Rival 3 (Old Firmware)", 0x1824, 3, ANY, ANY, DetectSteelSeriesRival3},
    {"SteelSeries Rival 3", 0x184C, 3, ANY, ANY, DetectSteelSeriesRival3},
    {"SteelSeries Rival 3 Wireless", 0x1830, 3, 0xFFC0, 0x0001, DetectSteelSeriesRival3Wireless},
    {"SteelSeries Rival 5", 0x183C, 0, 0xFFC0, 0x0001, DetectSteelSeriesRival5},
    {"SteelSeries Rival 600 Dota 2 Edition", 0x172E, 0, ANY, ANY, DetectSteelSeriesRival600},
    {"SteelSeries Rival 600", 0x1724, 0, ANY, ANY, DetectSteelSeriesRival600},
    {"SteelSeries Rival 650", 0x172B, 0, ANY, ANY, DetectSteelSeriesRival650},
    {"SteelSeries Rival 650 Wireless", 0x1726, 0, ANY, ANY, DetectSteelSeriesRival650},
    {"SteelSeries Rival 700", 0x1700, 0, ANY, ANY, DetectSteelSeriesRival700},
    {"SteelSeries Rival 710", 0x1730, 0, ANY, ANY, DetectSteelSeriesRival700},
    {"SteelSeries Sensei 310", 0x1722, 0, ANY, ANY, DetectSteelSeriesSensei},
    {"SteelSeries Sensei TEN CS:GO Neon Rider Edition", 0x1834, 0, ANY, ANY, DetectSteelSeriesSensei},
    {"SteelSeries Sensei TEN", 0x1832, 0, ANY, ANY, DetectSteelSeriesSensei},
    {"SteelSeries Siberia 350", 0x1229, 3, ANY, ANY, DetectSteelSeriesSiberia},
};

bool RegisterSteelSeriesDetectors()
{
    for(const Row& r : ROWS)
    {
        // The vendor id is the same for all rows and so is not a table field. Page and usage pass
        // through unchanged, including ANY where a row leaves them open.
        HIDDeviceDetectorRegistrar(r.name, r.detect, STEELSERIES_VID, r.pid, r.interface, r.usage_page, r.usage, true,
                                   ANY);
    }
    // The value carries no result; it only gives the constant below something to be initialised
    // with.
    return true;
}

// Initialising this constant is what runs the registration, without any call from elsewhere. It
// must stay below ROWS: objects within one source file are initialised in order of definition, so
// the table is ready by then. The attribute silences the warning about a constant nobody reads.
[[maybe_unused]] const bool steelseries_registered = RegisterSteelSeriesDetectors();
}
