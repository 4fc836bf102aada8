/*
 * Checks how HID detection turns Razer devices on a fake HID layer into controllers. One fixture
 * runs whole passes through a detection manager and compares the resulting names with the ROWS
 * table; the other calls the detect functions directly with a device info and inspects names,
 * locations, open handles and recorded reports. Both share the global set RazerClaimedPaths, which
 * lists device paths already taken. It outlives a single test, so the fixtures clear it before and
 * after each one. In manager passes a pre-detection hook clears it too, since a claim left over
 * from one pass would block the next.
 */
#include "DeviceIdle.h"
#include "FakeClock.h"
#include "FakeHidapi.h"
#include "HIDFamilyDetection.h"
#include "HidTraffic.h"
#include "PrivateLockDirectory.h"

#include "Controllers/RazerController/RazerController/RazerController.h"
#include "Controllers/RazerController/RazerController/RazerControllerDetect.h"
#include "Controllers/RazerController/RazerController/RazerDevices.h"
#include "Controllers/RazerHanboController/RazerHanboControllerDetect.h"
#include "Controllers/RazerKrakenController/RazerKrakenControllerDetect.h"
#include "Controllers/RazerKrakenV3Controller/RazerKrakenV3ControllerDetect.h"
#include "Controllers/RazerKrakenV4Controller/RazerKrakenV4ControllerDetect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
// USB vendor id used by each row of ROWS and by the fake records the tests build themselves.
constexpr int RAZER = 0x1532;

// In registration order; -1 is any.
const HIDRegistration ROWS[] = {
    {"Razer Blackwidow 2019", RAZER, 0x0241, 2, 0x0001, 0x0002},
    {"Razer Blackwidow Chroma", RAZER, 0x0203, 2, 0x0001, 0x0002},
    {"Razer Blackwidow Chroma Tournament Edition", RAZER, 0x0209, 2, 0x0001, 0x0002},
    {"Razer Blackwidow Chroma V2", RAZER, 0x0221, 2, 0x0001, 0x0002},
    {"Razer Blackwidow Elite", RAZER, 0x0228, 2, 0x0001, 0x0002},
    {"Razer Blackwidow Overwatch", RAZER, 0x0211, 2, 0x0001, 0x0002},
    {"Razer Blackwidow V3 Pro (Wired)", RAZER, 0x025A, 2, 0x0001, 0x0002},
    {"Razer Blackwidow V3 TKL", RAZER, 0x0A24, 2, 0x0001, 0x0002},
    {"Razer Blackwidow V4 Low Profile TKL (Wireless)", RAZER, 0x02D2, 2, 0x0001, 0x0002},
    {"Razer Blackwidow V4 Pro 75% (Wireless)", RAZER, 0x02B4, 2, 0x0001, 0x0002},
    {"Razer Blackwidow V4 TKL (Wireless)", RAZER, 0x02D5, 2, 0x0001, 0x0002},
    {"Razer Blackwidow V4 X", RAZER, 0x0293, 2, 0x0001, 0x0002},
    {"Razer Blackwidow X Chroma", RAZER, 0x0216, 2, 0x0001, 0x0002},
    {"Razer Blackwidow X Chroma Tournament Edition", RAZER, 0x021A, 2, 0x0001, 0x0002},
    {"Razer Blade 14 (2021)", RAZER, 0x0270, 2, 0x0001, 0x0002},
    {"Razer Blade 14 (2022)", RAZER, 0x028C, 2, 0x0001, 0x0002},
    {"Razer Blade 14 (2023)", RAZER, 0x029D, 2, 0x0001, 0x0002},
    {"Razer Blade 15 (2022)", RAZER, 0x028A, 2, 0x0001, 0x0002},
    {"Razer Blade (2016)", RAZER, 0x020F, 2, 0x0001, 0x0002},
    {"Razer Blade 15 (2018 Advanced)", RAZER, 0x0233, 2, 0x0001, 0x0002},
    {"Razer Blade 15 (2018 Base)", RAZER, 0x023B, 2, 0x0001, 0x0002},
    {"Razer Blade 15 (2018 Mercury)", RAZER, 0x0240, 2, 0x0001, 0x0002},
    {"Razer Blade 15 (2019 Advanced)", RAZER, 0x023A, 2, 0x0001, 0x0002},
    {"Razer Blade 15 (2019 Base)", RAZER, 0x0246, 2, 0x0001, 0x0002},
    {"Razer Blade 15 (2019 Mercury)", RAZER, 0x0245, 2, 0x0001, 0x0002},
    {"Razer Blade 15 (2019 Studio)", RAZER, 0x024D, 2, 0x0001, 0x0002},
    {"Razer Blade 15 (2020 Advanced)", RAZER, 0x0253, 2, 0x0001, 0x0002},
    {"Razer Blade 15 (2020 Base)", RAZER, 0x0255, 2, 0x0001, 0x0002},
    {"Razer Blade 15 (2021 Advanced)", RAZER, 0x026D, 2, 0x0001, 0x0002},
    {"Razer Blade 15 (2021 Base)", RAZER, 0x026F, 2, 0x0001, 0x0002},
    {"Razer Blade 15 (2021 Base)", RAZER, 0x027A, 2, 0x0001, 0x0002},
    {"Razer Blade (Late 2016)", RAZER, 0x0224, 2, 0x0001, 0x0002},
    {"Razer Blade 15 (Late 2020)", RAZER, 0x0268, 2, 0x0001, 0x0002},
    {"Razer Blade 15 (Late 2021 Advanced)", RAZER, 0x0276, 2, 0x0001, 0x0002},
    {"Razer Blade Pro 17 (2020)", RAZER, 0x0256, 2, 0x0001, 0x0002},
    {"Razer Blade Pro 17 (2021)", RAZER, 0x0279, 2, 0x0001, 0x0002},
    {"Razer Blade Pro (2016)", RAZER, 0x0210, 2, 0x0001, 0x0002},
    {"Razer Blade Pro (2017 FullHD)", RAZER, 0x022F, 2, 0x0001, 0x0002},
    {"Razer Blade Pro (2017)", RAZER, 0x0225, 2, 0x0001, 0x0002},
    {"Razer Blade Pro (2019)", RAZER, 0x0234, 2, 0x0001, 0x0002},
    {"Razer Blade Pro (Late 2019)", RAZER, 0x024C, 2, 0x0001, 0x0002},
    {"Razer Blade Stealth (2016)", RAZER, 0x0205, 2, 0x0001, 0x0002},
    {"Razer Blade Stealth (2017)", RAZER, 0x022D, 2, 0x0001, 0x0002},
    {"Razer Blade Stealth (2019)", RAZER, 0x0239, 2, 0x0001, 0x0002},
    {"Razer Blade Stealth (2020)", RAZER, 0x0252, 2, 0x0001, 0x0002},
    {"Razer Blade Stealth (Late 2016)", RAZER, 0x0220, 2, 0x0001, 0x0002},
    {"Razer Blade Stealth (Late 2017)", RAZER, 0x0232, 2, 0x0001, 0x0002},
    {"Razer Blade Stealth (Late 2019)", RAZER, 0x024A, 2, 0x0001, 0x0002},
    {"Razer Blade Stealth (Late 2020)", RAZER, 0x0259, 2, 0x0001, 0x0002},
    {"Razer Book 13 (2020)", RAZER, 0x026A, 2, 0x0001, 0x0002},
    {"Razer Chroma HDK", RAZER, 0x0F09, 2, 0x0001, 0x0002},
    {"Razer Chroma PC Case Lighting Kit", RAZER, 0x0F0E, 2, 0x0001, 0x0002},
    {"Razer Core X", RAZER, 0x0F1A, 2, 0x0001, 0x0002},
    {"Razer Cynosa Chroma", RAZER, 0x022A, 2, 0x0001, 0x0002},
    {"Razer Cynosa Lite", RAZER, 0x023F, 2, 0x0001, 0x0002},
    {"Razer Cynosa Chroma V2", RAZER, 0x025E, 2, 0x0001, 0x0002},
    {"Razer Deathstalker Chroma", RAZER, 0x0204, 2, 0x0001, 0x0002},
    {"Razer Deathstalker V2 Pro TKL (Wireless)", RAZER, 0x0296, 2, 0x0001, 0x0002},
    {"Razer Deathstalker V2 Pro (Wireless)", RAZER, 0x0290, 2, 0x0001, 0x0002},
    {"Razer Huntsman Elite", RAZER, 0x0226, 2, 0x0001, 0x0002},
    {"Razer Huntsman Mini", RAZER, 0x0257, 2, 0x0001, 0x0002},
    {"Razer Huntsman", RAZER, 0x0227, 2, 0x0001, 0x0002},
    {"Razer Huntsman Tournament Edition", RAZER, 0x0243, 2, 0x0001, 0x0002},
    {"Lian Li O11 Dynamic - Razer Edition", RAZER, 0x0F13, 2, 0x0001, 0x0002},
    {"Razer Orbweaver Chroma", RAZER, 0x0207, 2, 0x0001, 0x0002},
    {"Razer Ornata Chroma", RAZER, 0x021E, 2, 0x0001, 0x0002},
    {"Razer Ornata Chroma V2", RAZER, 0x025D, 2, 0x0001, 0x0002},
    {"Razer Ornata V3", RAZER, 0x028F, 2, 0x0001, 0x0002},
    {"Razer Ornata V3 Rev2", RAZER, 0x02A1, 2, 0x0001, 0x0002},
    {"Razer Ornata V3 TKL", RAZER, 0x02A3, 2, 0x0001, 0x0002},
    {"Razer Ornata V3 X", RAZER, 0x0294, 2, 0x0001, 0x0002},
    {"Razer Ornata V3 X Rev2", RAZER, 0x02A2, 2, 0x0001, 0x0002},
    {"Razer Tartarus Chroma", RAZER, 0x0208, 2, 0x0001, 0x0002},
    {"Razer Tartarus Pro", RAZER, 0x0244, 2, 0x0001, 0x0002},
    {"Razer Tartarus V2", RAZER, 0x022B, 2, 0x0001, 0x0002},
    {"Razer Abyssus Elite D.Va Edition", RAZER, 0x006A, 0, 0x0001, 0x0002},
    {"Razer Abyssus Essential", RAZER, 0x006B, 0, 0x0001, 0x0002},
    {"Razer Base Station Chroma", RAZER, 0x0F08, 0, 0x0001, 0x0002},
    {"Razer Base Station V2 Chroma", RAZER, 0x0F20, 0, 0x0001, 0x0002},
    {"Razer Basilisk Essential", RAZER, 0x0065, 0, 0x0001, 0x0002},
    {"Razer Basilisk", RAZER, 0x0064, 0, 0x0001, 0x0002},
    {"Razer Basilisk Ultimate (Wired)", RAZER, 0x0086, 0, 0x0001, 0x0002},
    {"Razer Basilisk Ultimate (Wireless)", RAZER, 0x0088, 0, 0x0001, 0x0002},
    {"Razer Basilisk V2", RAZER, 0x0085, 0, 0x0001, 0x0002},
    {"Razer Basilisk V3 Pro 35K Phantom Green (Wired)", RAZER, 0x00D6, 0, 0x0001, 0x0002},
    {"Razer Basilisk V3 Pro 35K Phantom Green (Wireless)", RAZER, 0x00D7, 0, 0x0001, 0x0002},
    {"Razer Basilisk V3 Pro 35K (Wired)", RAZER, 0x00CC, 0, 0x0001, 0x0002},
    {"Razer Basilisk V3 Pro 35K (Wireless)", RAZER, 0x00CD, 0, 0x0001, 0x0002},
    {"Razer Basilisk V3 Pro (Wired)", RAZER, 0x00AA, 0, 0x0001, 0x0002},
    {"Razer Basilisk V3 Pro (Wireless)", RAZER, 0x00AB, 0, 0x0001, 0x0002},
    {"Razer Basilisk V3 X HyperSpeed", RAZER, 0x00B9, 0, 0x0001, 0x0002},
    {"Razer Chroma Mug Holder", RAZER, 0x0F07, 0, 0x0001, 0x0002},
    {"Razer Cobra", RAZER, 0x00A3, 0, 0x0001, 0x0002},
    {"Razer Cobra Pro (Wired)", RAZER, 0x00AF, 0, 0x0001, 0x0002},
    {"Razer Cobra Pro (Wireless)", RAZER, 0x00B0, 0, 0x0001, 0x0002},
    {"Razer Deathadder Chroma", RAZER, 0x0043, 0, 0x0001, 0x0002},
    {"Razer Deathadder Elite", RAZER, 0x005C, 0, 0x0001, 0x0002},
    {"Razer Deathadder Essential", RAZER, 0x006E, 0, 0x0001, 0x0002},
    {"Razer Deathadder Essential V2", RAZER, 0x0098, 0, 0x0001, 0x0002},
    {"Razer Deathadder Essential White Edition", RAZER, 0x0071, 0, 0x0001, 0x0002},
    {"Razer Deathadder V2 Mini", RAZER, 0x008C, 0, 0x0001, 0x0002},
    {"Razer Deathadder V2", RAZER, 0x0084, 0, 0x0001, 0x0002},
    {"Razer Deathadder V2 Pro (Wired)", RAZER, 0x007C, 0, 0x0001, 0x0002},
    {"Razer Deathadder V2 Pro (Wireless)", RAZER, 0x007D, 0, 0x0001, 0x0002},
    {"Razer Diamondback", RAZER, 0x004C, 0, 0x0001, 0x0002},
    {"Razer Firefly Hyperflux", RAZER, 0x0068, 0, 0x0001, 0x0002},
    {"Razer Firefly", RAZER, 0x0C00, 0, 0x0001, 0x0002},
    {"Razer Firefly V2", RAZER, 0x0C04, 0, 0x0001, 0x0002},
    {"Razer Firefly V2 Pro", RAZER, 0x0C08, 0, 0x0001, 0x0002},
    {"Razer Goliathus Chroma 3XL", RAZER, 0x0C06, 0, 0x0001, 0x0002},
    {"Razer Goliathus Extended", RAZER, 0x0C02, 0, 0x0001, 0x0002},
    {"Razer Goliathus", RAZER, 0x0C01, 0, 0x0001, 0x0002},
    {"Razer Lancehead 2017 (Wired)", RAZER, 0x0059, 0, 0x0001, 0x0002},
    {"Razer Lancehead 2017 (Wireless)", RAZER, 0x005A, 0, 0x0001, 0x0002},
    {"Razer Lancehead 2019 (Wired)", RAZER, 0x0070, 0, 0x0001, 0x0002},
    {"Razer Lancehead 2019 (Wireless)", RAZER, 0x006F, 0, 0x0001, 0x0002},
    {"Razer Lancehead Tournament Edition", RAZER, 0x0060, 0, 0x0001, 0x0002},
    {"Razer Laptop Stand Chroma", RAZER, 0x0F0D, 0, 0x0001, 0x0002},
    {"Razer Laptop Stand Chroma V2", RAZER, 0x0F2B, 0, 0x0001, 0x0002},
    {"Razer Mamba 2012 (Wired)", RAZER, 0x0024, 0, 0x0001, 0x0002},
    {"Razer Mamba 2012 (Wireless)", RAZER, 0x0025, 0, 0x0001, 0x0002},
    {"Razer Mamba 2015 (Wired)", RAZER, 0x0044, 0, 0x0001, 0x0002},
    {"Razer Mamba 2015 (Wireless)", RAZER, 0x0045, 0, 0x0001, 0x0002},
    {"Razer Mamba 2018 (Wired)", RAZER, 0x0073, 0, 0x0001, 0x0002},
    {"Razer Mamba 2018 (Wireless)", RAZER, 0x0072, 0, 0x0001, 0x0002},
    {"Razer Mamba Elite", RAZER, 0x006C, 0, 0x0001, 0x0002},
    {"Razer Mamba Hyperflux (Wired)", RAZER, 0x0069, 0, 0x0001, 0x0002},
    {"Razer Mamba Tournament Edition", RAZER, 0x0046, 0, 0x0001, 0x0002},
    {"Razer Mouse Bungee V3 Chroma", RAZER, 0x0F1D, 0, 0x0001, 0x0002},
    {"Razer Mouse Dock Chroma", RAZER, 0x007E, 0, 0x0001, 0x0002},
    {"Razer Mouse Dock Pro", RAZER, 0x00A4, 0, 0x0001, 0x0002},
    {"Razer Naga Chroma", RAZER, 0x0053, 0, 0x0001, 0x0002},
    {"Razer Naga Classic", RAZER, 0x0093, 0, 0x0001, 0x0002},
    {"Razer Naga Epic Chroma", RAZER, 0x003E, 0, 0x0001, 0x0002},
    {"Razer Naga Hex V2", RAZER, 0x0050, 0, 0x0001, 0x0002},
    {"Razer Naga Left Handed", RAZER, 0x008D, 0, 0x0001, 0x0002},
    {"Razer Naga Pro V2 (Wired)", RAZER, 0x00A7, 0, 0x0001, 0x0002},
    {"Razer Naga Pro V2 (Wireless)", RAZER, 0x00A8, 0, 0x0001, 0x0002},
    {"Razer Naga Pro (Wired)", RAZER, 0x008F, 0, 0x0001, 0x0002},
    {"Razer Naga Pro (Wireless)", RAZER, 0x0090, 0, 0x0001, 0x0002},
    {"Razer Naga Trinity", RAZER, 0x0067, 0, 0x0001, 0x0002},
    {"Razer Strider Chroma", RAZER, 0x0C05, 0, 0x0001, 0x0002},
    {"Razer Viper 8kHz", RAZER, 0x0091, 0, 0x0001, 0x0002},
    {"Razer Viper Mini", RAZER, 0x008A, 0, 0x0001, 0x0002},
    {"Razer Viper", RAZER, 0x0078, 0, 0x0001, 0x0002},
    {"Razer Viper Ultimate (Wired)", RAZER, 0x007A, 0, 0x0001, 0x0002},
    {"Razer Viper Ultimate (Wireless)", RAZER, 0x007B, 0, 0x0001, 0x0002},
    {"Razer Basilisk V3 35K", RAZER, 0x00CB, 3, 0x000C, 0x0001},
    {"Razer Basilisk V3", RAZER, 0x0099, 3, 0x000C, 0x0001},
    {"Razer Basilisk V4 Pro (Wired)", RAZER, 0x00E2, 3, 0x000C, 0x0001},
    {"Razer Basilisk V4 Pro (Wireless)", RAZER, 0x00E3, 3, 0x000C, 0x0001},
    {"Razer Blackwidow V3 Mini (Wired)", RAZER, 0x0258, 3, 0x000C, 0x0001},
    {"Razer Blackwidow V3 Mini (Wireless)", RAZER, 0x0271, 3, 0x000C, 0x0001},
    {"Razer Blackwidow V3", RAZER, 0x024E, 3, 0x000C, 0x0001},
    {"Razer Blackwidow V3 Pro (Wireless)", RAZER, 0x025C, 3, 0x000C, 0x0001},
    {"Razer Blackwidow V4 Low Profile TKL (Wired)", RAZER, 0x02D4, 3, 0x000C, 0x0001},
    {"Razer Blackwidow V4", RAZER, 0x0287, 3, 0x000C, 0x0001},
    {"Razer Blackwidow V4 Pro 75% (Wired)", RAZER, 0x02B3, 3, 0x000C, 0x0001},
    {"Razer Blackwidow V4 Pro", RAZER, 0x028D, 3, 0x000C, 0x0001},
    {"Razer Blackwidow V4 TKL (Wired)", RAZER, 0x02D7, 3, 0x000C, 0x0001},
    {"Razer Deathstalker V2", RAZER, 0x0295, 3, 0x000C, 0x0001},
    {"Razer Deathstalker V2 Pro TKL (Wired)", RAZER, 0x0298, 3, 0x000C, 0x0001},
    {"Razer Deathstalker V2 Pro (Wired)", RAZER, 0x0292, 3, 0x000C, 0x0001},
    {"Razer Huntsman Mini Analog", RAZER, 0x0282, 3, 0x000C, 0x0001},
    {"Razer Huntsman V2 Analog", RAZER, 0x0266, 3, 0x000C, 0x0001},
    {"Razer Huntsman V2", RAZER, 0x026C, 3, 0x000C, 0x0001},
    {"Razer Huntsman V2 TKL", RAZER, 0x026B, 3, 0x000C, 0x0001},
    {"Razer Huntsman V3 HE Magnetic Mini", RAZER, 0x02E4, 3, 0x000C, 0x0001},
    {"Razer Huntsman V3 Pro", RAZER, 0x02A6, 3, 0x000C, 0x0001},
    {"Razer Huntsman V3 Pro TKL White", RAZER, 0x02A7, 3, 0x000C, 0x0001},
    {"Razer Kraken Kitty Black Edition", RAZER, 0x0F21, 1, 0x0001, 0x0003},
    {"Razer Kraken Kitty Edition", RAZER, 0x0F19, 1, 0x0001, 0x0003},
    {"Razer Nommo Chroma", RAZER, 0x0517, 1, 0x0001, 0x0003},
    {"Razer Nommo Pro", RAZER, 0x0518, 1, 0x0001, 0x0003},
    {"Razer Blackwidow V4 75% (Wired)", RAZER, 0x02A5, 3, 0x0001, 0x0000},
    {"Razer Blackwidow V4", RAZER, 0x0287, 3, 0x0001, 0x0000},
    {"Razer Blackwidow V4 Pro", RAZER, 0x028D, 3, 0x0001, 0x0000},
    {"Razer Seiren Emote", RAZER, 0x0F1B, -1, 0x000C, 0x0001},
    {"Razer Thunderbolt 4 Dock Chroma", RAZER, 0x0F21, -1, 0x000C, 0x0001},
    {"Razer Thunderbolt 5 Dock Chroma", RAZER, 0x0F52, -1, 0x000C, 0x0001},
    {"Razer Charging Pad Chroma", RAZER, 0x0F26, 0, 0x000C, 0x0001},
    {"Razer Leviathan V2 X", RAZER, 0x054A, 0, 0x000C, 0x0001},
    {"Razer Naga Pro V3 (Wired)", RAZER, 0x00E7, -1, 0x0001, 0x0003},
    {"Razer Naga Pro V3 (Wireless)", RAZER, 0x00E8, -1, 0x0001, 0x0003},
    {"Razer Core", RAZER, 0x0215, 0, 0xFF00, 0x0001},
    {"Razer Leviathan V2", RAZER, 0x0532, 2, 0x000C, 0x0001},
    {"Razer Tiamat 7.1 V2", RAZER, 0x0F03, 0, -1, -1},
    {"Razer Chroma Addressable RGB Controller", RAZER, 0x0F1F, 0, -1, -1},
};

using Adapters = std::vector<std::unique_ptr<RGBController>>;

// Takes over the raw pointers that a detect function returns, so the controllers are deleted when
// the returned vector goes out of scope. Call it once per result: a second call on the same list
// would delete each controller twice. The order of detection is kept, and an empty result gives an
// empty vector.
Adapters Own(const DetectedControllers& found)
{
    Adapters out;
    for(RGBController* c : found)
    {
        out.emplace_back(c);
    }
    return out;
}

// Keeps the order of the adapters and any repeated names, so a comparison with this list also
// checks which controller came first and how many share a name.
std::vector<std::string> NamesOf(const Adapters& adapters)
{
    std::vector<std::string> names;
    for(const auto& a : adapters)
    {
        names.push_back(a->name);
    }
    return names;
}

// Runs full detection passes limited to the two detect functions given as template arguments, so
// registrations of the other Razer detectors are not part of what ROWS is compared with.
class RazerDetectionTest
    : public HIDFamilyDetectionTest<&DetectRazerControllers, &DetectRazerAddressableControllers>
{
protected:
    // The base set-up runs first because the hook is then registered on dm. The hook makes a pass
    // start without claims from the pass before it. The direct call afterwards removes claims left
    // by whatever test ran earlier in the same process.
    void SetUp() override
    {
        HIDFamilyDetectionTest::SetUp();
        dm->RegisterPreDetectionHook(ClearRazerClaimedPaths);
        ClearRazerClaimedPaths();
    }
    // Claims are dropped last, after the base class has finished its own tear-down, so that
    // nothing recorded up to that point reaches the next test.
    void TearDown() override
    {
        HIDFamilyDetectionTest::TearDown();
        ClearRazerClaimedPaths();
    }

    // As fixture members, the lock directory and the clock exist before SetUp starts and are
    // destroyed only after TearDown returns, so they cover detection and clean-up alike.
    PrivateLockDirectory locks;
    FakeClock            clock;
};

// Direct detect calls on the fake, no manager.
class RazerDetectCallTest : public ::testing::Test
{
protected:
    // No manager means no pre-detection hook, so this fixture has to empty the claimed paths
    // itself. It does so once per test; a test that loops over several cases must set the claims
    // again for each of them.
    void SetUp() override
    {
        FakeHid::Reset();
        ClearRazerClaimedPaths();
    }
    void TearDown() override
    {
        FakeHid::Reset();
        ClearRazerClaimedPaths();
    }

    PrivateLockDirectory locks;
    FakeClock            clock;
};

// The paired-devices reply of the host at `path`, answered only to that query.
void QueuePairedReply(const std::string& path, uint16_t host_pid, const std::vector<uint16_t>& pids)
{
    // The id comes from the same device table that describes the host, so the expected query
    // follows the table if an entry changes. The index is used without a check, which makes a
    // host_pid present in the table a precondition.
    const uint8_t        tid = RazerDeviceTable[FindRazerDeviceIndex(host_pid)].transaction_id;
    // Only the bytes in front of the arguments are described. Those not set below stay zero and
    // are part of the expected query as well.
    std::vector<uint8_t> query(RAZER_OFS_ARGUMENTS, 0);
    query[RAZER_OFS_TRANSACTION_ID] = tid;
    query[RAZER_OFS_DATA_SIZE]      = 0x50;
    query[RAZER_OFS_COMMAND_CLASS]  = 0x00;
    query[RAZER_OFS_COMMAND_ID]     = 0xBF;

    std::vector<uint8_t> reply(RAZER_FEATURE_SIZE, 0);
    // The reply repeats the header of the query, then gets its own status. The copy has to come
    // first, because the query holds zero at the status position and would overwrite the value.
    std::copy(query.begin(), query.end(), reply.begin());
    reply[RAZER_OFS_STATUS]        = 0x02;
    // The first argument byte is the number of entries. The full count is reported even when it is
    // above what the detector will use, which is what the case with nine ids relies on.
    reply[RAZER_OFS_ARGUMENTS]     = static_cast<uint8_t>(pids.size());
    for(size_t j = 0; j < pids.size(); j++)
    {
        // An entry takes three bytes after the count: one left at zero, then the product id with
        // its high byte first. For 0x025B as the second entry, j is 1, so argument byte 4 stays 0,
        // byte 5 is 0x02 and byte 6 is 0x5B.
        reply[RAZER_OFS_ARGUMENTS + 3 * j + 2] = static_cast<uint8_t>(pids[j] >> 8);
        reply[RAZER_OFS_ARGUMENTS + 3 * j + 3] = static_cast<uint8_t>(pids[j]);
    }
    FakeHid::QueueReplyAfter(path, FakeHid::Report::GetFeature, query, reply);
}
}

// Compares the registered records with ROWS, then puts a device on the fake for the rows and
// expects one pass to find them by name. A registration that is added, removed or moved needs the
// same change in ROWS.
TEST_F(RazerDetectionTest, EveryRegistrationFindsItsDevice)
{
    // The helper reports through fatal assertions, which only leave the helper itself. This
    // wrapper ends the test too, so no pass is run against a table that already disagrees with the
    // records.
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, ROWS));
    // The addressable controller needs its interface 1 as well.
    FakeHid::AddDevice(HidRecord("/dev/hidraw999", RAZER, 0x0F1F, 1, 0x0001, 0x0000));
    std::vector<std::string> expected = AddHIDDevicesFor(ROWS, 100, 0);
    RunPass();
    std::vector<std::string> found = ControllerNames();
    // Sorting removes the order in which controllers were found from the comparison, and it relies
    // on the expected list being sorted already. Repeated names survive the sort, so a device
    // found once too often still makes the lists differ.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
}

// Covers the whole family, including the Hanbo and Kraken detectors that ROWS leaves out. The
// total is a fixed number, so adding or removing any registration of these six functions means
// updating it. No fixture runs here, so this test adds no hook of its own and must find one
// already in the manager's list.
TEST(RazerRegistrations, TheFamilyRegistersTwoHundredAndThreeAndItsHook)
{
    const HIDDetectFunctionPointer detect[] = {
        DetectRazerControllers,       DetectRazerAddressableControllers, DetectRazerHanboControllers,
        DetectRazerKrakenControllers, DetectRazerKrakenV3Controllers,    DetectRazerKrakenV4Controllers};
    const std::vector<HIDDetectorRecord> records = RegisteredHIDRecords(detect);
    EXPECT_EQ(records.size(), 203u);
    for(const HIDDetectorRecord& r : records)
    {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.vid, RAZER);
        EXPECT_TRUE(r.default_enabled);
        // Here -1 is the wildcard, so the registrations are not tied to one bus type.
        EXPECT_EQ(r.bus_type, -1);
    }

    const auto& hooks = DetectionManager::Get()->pre_detection_hooks;
    // Function objects cannot be compared with each other, so the stored target is looked up
    // instead. target returns null unless the hook holds exactly a plain void function pointer,
    // hence the null test before the comparison. Registering the same call wrapped in a lambda
    // would not be recognised.
    const auto  hook  = std::find_if(hooks.begin(), hooks.end(), [](const PreDetectionHookFunction& h) {
        auto* target = h.target<void (*)()>();
        return target && *target == ClearRazerClaimedPaths;
    });
    // Must be fatal, because the iterator is dereferenced below and the end iterator may not be.
    ASSERT_NE(hook, hooks.end());
    // Two claims are planted first so that an empty set afterwards shows that the stored hook
    // really cleared it. The call also leaves the global set empty for later tests.
    RazerClaimedPaths = {"/dev/hidraw1", "/dev/hidraw2"};
    (*hook)();
    EXPECT_TRUE(RazerClaimedPaths.empty());
}

// A dock can report devices paired with it, and each one that is accepted becomes a controller
// after the dock's own. The dock keeps the name passed to the detect function, while the paired
// ones carry a table name with the host in brackets. That bracketed name is not the passed one,
// which is why the test passes the distinct "Registered Dock".
TEST_F(RazerDetectCallTest, PairedDevices)
{
    const char* PATH = "/dev/hidraw3";
    // In the second case four ids are reported and two remain, since 0x0F20 is the host and 0x1234
    // is unknown. In the third, nine are reported and the last 0x025B is dropped. The repeated
    // 0x007C and 0x007D lie within the first eight and give controllers again, so duplicates are
    // not merged.
    struct Case
    {
        const char*              what;
        std::vector<uint16_t>    reported;   // empty: no reply at all
        std::vector<std::string> names;      // after the host's own
    } cases[] = {
        {"no reply: the host alone", {}, {}},
        {"its own id, then an unknown id, are skipped",
         {0x0F20, 0x1234, 0x007C, 0x025B},
         {"Razer DeathAdder V2 (Wired) (Razer Base Station V2 Chroma)",
          "Razer BlackWidow V3 Pro (Bluetooth) (Razer Base Station V2 Chroma)"}},
        {"at most eight are asked for",
         {0x007C, 0x007D, 0x025B, 0x00AC, 0x00D8, 0x0203, 0x007C, 0x007D, 0x025B},
         {"Razer DeathAdder V2 (Wired) (Razer Base Station V2 Chroma)",
          "Razer DeathAdder V2 (Wireless) (Razer Base Station V2 Chroma)",
          "Razer BlackWidow V3 Pro (Bluetooth) (Razer Base Station V2 Chroma)",
          "Razer Basilisk V3 Pro (Bluetooth) (Razer Base Station V2 Chroma)",
          "Razer Basilisk V3 Pro 35K Phantom Green Edition (Bluetooth) (Razer Base Station V2 Chroma)",
          "Razer BlackWidow Chroma (Razer Base Station V2 Chroma)",
          "Razer DeathAdder V2 (Wired) (Razer Base Station V2 Chroma)",
          "Razer DeathAdder V2 (Wireless) (Razer Base Station V2 Chroma)"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts on an empty fake, so neither the host nor a queued reply from the
        // previous case can influence it. The adapters of that case are already destroyed here, as
        // they belong to the loop body.
        FakeHid::Reset();
        const FakeHid::VirtualDevice host = HidRecord(PATH, RAZER, 0x0F20, 0, 0x0001, 0x0002);
        FakeHid::AddDevice(host);
        // An empty list queues nothing at all, which is a different situation from a reply that
        // reports zero devices.
        if(!c.reported.empty())
        {
            QueuePairedReply(PATH, 0x0F20, c.reported);
        }
        hid_device_info info  = FakeHid::InfoOf(host);
        Adapters        found = Own(DetectRazerControllers(&info, "Registered Dock"));

        // The host has to come first, followed by the paired devices in the order they were
        // reported, because the lists are compared without sorting.
        std::vector<std::string> expected{"Registered Dock"};
        expected.insert(expected.end(), c.names.begin(), c.names.end());
        EXPECT_EQ(NamesOf(found), expected);
        // Controllers on the same path do not share a handle. With the nine-id case this means
        // nine open handles, one for the host and eight for the paired devices.
        EXPECT_EQ(FakeHid::OpenHandles(PATH), static_cast<int>(found.size())) << "a handle of its own each";
        for(const auto& a : found)
        {
            // A paired device has no HID path of its own and is reached through the host, so its
            // location is the host's path.
            EXPECT_EQ(a->location, std::string("HID: ") + PATH);
        }
    }
}

// Sends an update through the host and then through a paired device, and looks in the recorded
// traffic for feature reads. The dock is expected to write only, while the paired device must also
// read back.
TEST_F(RazerDetectCallTest, OnlyPairedDevicesWaitForTheReplyToEachSend)
{
    const char*                  PATH = "/dev/hidraw3";
    const FakeHid::VirtualDevice host = HidRecord(PATH, RAZER, 0x0F20, 0, 0x0001, 0x0002);
    FakeHid::AddDevice(host);
    QueuePairedReply(PATH, 0x0F20, {0x007C});
    hid_device_info info  = FakeHid::InfoOf(host);
    Adapters        found = Own(DetectRazerControllers(&info, "Registered Dock"));
    // Fatal because the loop below uses the position in found as an index into waits, which has
    // exactly two entries.
    ASSERT_EQ(found.size(), 2u);

    const bool waits[] = {false, true}; // host, paired device
    for(size_t i = 0; i < found.size(); i++)
    {
        SCOPED_TRACE(found[i]->name);
        // Detection itself reads the paired-devices reply with a GetFeature, which would make the
        // host look as if it polled. Clearing here also separates the two controllers: both use
        // the same path, so reports can be told apart only by when they were sent.
        FakeHid::ClearReports();
        found[i]->UpdateMode();
        // The fake clock runs the device's own wait out at once: wait in real time.
        ASSERT_TRUE(WaitForDeviceIdle(*found[i]));
        const std::vector<FakeHid::Report> reports = FakeHid::Reports(PATH);
        // Guards the access to the first report, and keeps an update that sent nothing from
        // passing as one that did not poll.
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports[0].kind, FakeHid::Report::Feature);
        // One feature read anywhere in the traffic counts as polling; how many there are is left
        // open, so the test does not depend on the number of retries.
        const bool polled = std::any_of(reports.begin(), reports.end(),
                                        [](const FakeHid::Report& r) { return r.kind == FakeHid::Report::GetFeature; });
        EXPECT_EQ(polled, waits[i]);
    }
}

// The device is listed but its open fails. Detection must then return an empty list and send no
// report, instead of building a controller without a handle.
TEST_F(RazerDetectCallTest, UnopenableHostGivesNothing)
{
    const FakeHid::VirtualDevice host = HidRecord("/dev/hidraw3", RAZER, 0x0203, 2, 0x0001, 0x0002);
    FakeHid::AddDevice(host);
    FakeHid::FailOpen(host.path);
    hid_device_info info = FakeHid::InfoOf(host);
    EXPECT_TRUE(DetectRazerControllers(&info, "Razer Blackwidow Chroma").empty());
    EXPECT_TRUE(FakeHid::Reports(host.path).empty());
}

// The addressable controller is built from interface 0, which is passed in, and interface 1, which
// the detector has to find. The table takes away one condition at a time; in the cases that build
// nothing, claims and handles must end up as they were before the call.
TEST_F(RazerDetectCallTest, AddressableNeedsBothUnclaimedInterfaces)
{
    const std::string IF0 = "/dev/hidraw10", IF1 = "/dev/hidraw11";
    struct Case
    {
        const char*           what;
        bool                  with_if1;
        bool                  if1_opens;
        // Paths already taken when the detect function is called. It doubles as the expected set
        // afterwards when no controller is built.
        std::set<std::string> claimed_before;
        bool                  built;
    } cases[] = {
        {"both interfaces", true, true, {}, true},
        {"no interface 1", false, true, {}, false},
        {"interface 1 cannot be opened", true, false, {}, false},
        {"interface 0 already claimed", true, true, {IF0}, false},
        {"interface 1 already claimed", true, true, {IF1}, false},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeHid::Reset();
        const FakeHid::VirtualDevice if0 = HidRecord(IF0, RAZER, 0x0F1F, 0, 0x0001, 0x0000);
        FakeHid::AddDevice(if0);
        // An interface 2 of the same product is listed ahead of interface 1. A detector that took
        // the first other interface, without checking its number, would open this one and be
        // noticed by the handle count below.
        FakeHid::AddDevice(HidRecord("/dev/hidraw12", RAZER, 0x0F1F, 2, 0x0001, 0x0000));
        if(c.with_if1)
        {
            FakeHid::AddDevice(HidRecord(IF1, RAZER, 0x0F1F, 1, 0x0001, 0x0000));
        }
        // The flag is inverted: the second argument is true when opening should fail. The call is
        // made in each case, also when interface 1 was not added.
        FakeHid::FailOpen(IF1, !c.if1_opens);
        // Assignment replaces the whole set. This matters because the fixture clears it only once
        // per test, and the first case ends with both paths claimed, which would block the cases
        // after it.
        RazerClaimedPaths = c.claimed_before;

        hid_device_info info  = FakeHid::InfoOf(if0);
        Adapters        found = Own(DetectRazerAddressableControllers(&info, "Razer Chroma Addressable RGB Controller"));
        // Fatal so that found[0] is reached only when a controller exists.
        ASSERT_EQ(found.size(), c.built ? 1u : 0u);
        EXPECT_EQ(FakeHid::OpenHandles("/dev/hidraw12"), 0) << "other interfaces are left alone";
        if(c.built)
        {
            EXPECT_EQ(found[0]->name, "Razer Chroma Addressable RGB Controller");
            EXPECT_EQ(found[0]->location, "HID: " + IF0);
            // Both paths are claimed, not just the one passed in, so a later call for either
            // interface can see that it is in use.
            EXPECT_EQ(RazerClaimedPaths, (std::set<std::string>{IF0, IF1}));
            EXPECT_EQ(FakeHid::OpenHandles(IF0), 1);
            EXPECT_EQ(FakeHid::OpenHandles(IF1), 1);
        }
        else
        {
            // A failed attempt must not leave half a claim. With interface 1 claimed beforehand,
            // for example, the set still holds only that path and interface 0 has not been added.
            EXPECT_EQ(RazerClaimedPaths, c.claimed_before) << "nothing claimed";
            // This matters most when interface 1 is present but cannot be opened: whatever was
            // opened for interface 0 must be released again.
            EXPECT_EQ(FakeHid::OpenHandles(IF0), 0) << "the opened handle is closed";
            EXPECT_EQ(FakeHid::OpenHandles(IF1), 0);
        }
    }
}

// One interface can be listed several times under the same path, once per usage. The addressable
// registration accepts any usage page and usage, so both entries match and the claimed path is
// what keeps the second from building another controller.
TEST_F(RazerDetectionTest, ATwiceListedInterfaceZeroGivesOneControllerPerPass)
{
    FakeHid::VirtualDevice if0 = HidRecord("/dev/hidraw20", RAZER, 0x0F1F, 0, 0x0001, 0x0000);
    FakeHid::AddDevice(if0);
    // Only the usage changes before the second listing; path and interface number stay the same,
    // so the two entries stand for one device node.
    if0.usage_page = 0x000C;
    if0.usage      = 0x0001;
    FakeHid::AddDevice(if0);
    FakeHid::AddDevice(HidRecord("/dev/hidraw21", RAZER, 0x0F1F, 1, 0x0001, 0x0000));
    // The second pass depends on the hook added in SetUp. Without it both paths would still be
    // claimed from the first pass, and no controller would be built.
    for(int pass = 0; pass < 2; pass++)
    {
        SCOPED_TRACE(pass);
        RunPass();
        EXPECT_EQ(ControllerNames(), std::vector<std::string>{"Razer Chroma Addressable RGB Controller"});
        // The count is still one after the second pass, so handles from the first pass must have
        // been closed rather than added to.
        EXPECT_EQ(FakeHid::OpenHandles("/dev/hidraw20"), 1);
        EXPECT_EQ(FakeHid::OpenHandles("/dev/hidraw21"), 1);
    }
}
