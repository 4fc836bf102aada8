/*
 * Turns HID nodes into lighting adapters and registers the two detectors that do it. For an
 * ordinary device one node is opened, its adapter goes first in the result, and the product ids it
 * reports as paired are looked up in the device table to add more adapters over the same node. The
 * addressable controller needs two interfaces, so its detector enumerates again, collects both and
 * records their paths in RazerClaimedPaths, which a hook empties before a detection pass.
 * Registration runs during static initialisation through a namespace-scope constant, so no other
 * code has to call it.
 */
#include "RazerControllerDetect.h"

#include "RGBController_Razer.h"
#include "RGBController_RazerAddressable.h"
#include "RazerController.h"
#include "RazerDevices.h"

#include <hidapi/hidapi.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

std::set<std::string> RazerClaimedPaths;

// Without this, a path claimed in an earlier pass would still be skipped in the next one, and a
// rescan would find no addressable controller behind it.
void ClearRazerClaimedPaths()
{
    RazerClaimedPaths.clear();
}

namespace
{
constexpr uint16_t    RAZER_VID                = 0x1532;
constexpr uint16_t    RAZER_ADDRESSABLE_PID    = 0x0F1F;
// Capacity of the id buffer in DetectRazerControllers; a ninth paired device would get no adapter.
constexpr std::size_t RAZER_MAX_PAIRED_DEVICES = 8;

// First table entry with this product id (a paired device's own entry).
std::optional<std::size_t> FirstRazerEntryOf(uint16_t pid)
{
    // The scan goes in table order, so with a repeated product id the lowest index wins. An
    // unknown id gives an empty optional, which the caller treats as a device to skip.
    for(std::size_t i = 0; i < RAZER_DEVICE_TABLE_SIZE; i++)
    {
        if(RazerDeviceTable[i].pid == pid)
        {
            return i;
        }
    }
    return std::nullopt;
}

// Wraps an open handle in a controller and the controller in an adapter. The handle serves as both
// the first and the second one, which RazerController allows. Ownership moves along: the handle
// belongs to the controller from its construction on, so the caller must not close it afterwards.
RGBController* NewRazerAdapter(hid_device* dev, const char* path, uint16_t pid, const std::string& name,
                               bool wait_for_ack)
{
    auto controller = std::make_unique<RazerController>(dev, dev, path, pid, name);
    // Set before the adapter is constructed, so that anything the adapter sends from its
    // constructor already runs with the chosen setting. When the flag is false the controller
    // keeps its default, which is not to wait.
    if(wait_for_ack)
    {
        controller->SetWaitForAck(true);
    }
    return new RGBController_Razer(controller.release());
}

void CloseIfOpen(hid_device* dev)
{
    if(dev)
    {
        hid_close(dev);
    }
}
}

// The host is built first because it is the one that gets asked for its paired devices. Failures
// while adding a paired device are local: that device is left out, while the host and the adapters
// already in the list are still returned.
DetectedControllers DetectRazerControllers(hid_device_info* info, const std::string& name)
{
    // The path is the one thing needed to open the node, so an entry without it yields no
    // adapters.
    if(!info || !info->path)
    {
        return {};
    }
    hid_device* dev = hid_open_path(info->path);
    if(!dev)
    {
        return {};
    }

    auto host = std::make_unique<RazerController>(dev, dev, info->path, info->product_id, name);
    // Taken before release(), which leaves the unique_ptr empty. The pointer is used below to
    // query the host, so the host adapter in result must stay alive until those queries are done.
    RazerController* host_controller = host.get();
    DetectedControllers result{new RGBController_Razer(host.release())};

    std::array<uint16_t, RAZER_MAX_PAIRED_DEVICES> pids{};
    // The returned count is limited to the buffer size, so the loop below stays inside pids even
    // if the query reports more devices than it could store: a result of 10 gives a count of 8.
    const std::size_t count = std::min(host_controller->GetPairedDevicePIDs(pids.data(), pids.size()), pids.size());
    // Keeps the table access below in range: an index equal to RAZER_DEVICE_TABLE_SIZE, one past
    // the end, becomes the last entry.
    const std::size_t host_index = std::min<std::size_t>(host_controller->GetDeviceIndex(), RAZER_DEVICE_TABLE_SIZE - 1);
    // The host's name is read from the device table, not from the name argument, so the suffix of
    // the paired names follows the table even if the detector was registered under another text.
    const std::string host_name  = RazerDeviceTable[host_index].name;

    for(std::size_t i = 0; i < count; i++)
    {
        // A host that lists its own product id already has its adapter at the front of the result;
        // without this test it would appear twice.
        if(pids[i] == info->product_id)
        {
            continue;
        }
        // The entry supplies the name of the paired device. An id the table does not know has no
        // description to build on and is passed over.
        const std::optional<std::size_t> entry = FirstRazerEntryOf(pids[i]);
        if(!entry)
        {
            continue;
        }
        // Paired devices are reached through the host's node, so the same path is opened again. A
        // handle of its own is required because RazerController owns what it is given: sharing the
        // host's handle would let two controllers close it.
        hid_device* paired = hid_open_path(info->path);
        if(!paired)
        {
            continue;
        }
        // The host's name in brackets shows which receiver or dock the device hangs on: an entry
        // "Mouse" paired to a host "Dock" is shown as "Mouse (Dock)".
        const std::string paired_name = std::string(RazerDeviceTable[*entry].name) + " (" + host_name + ")";
        // Paired devices run with acknowledgements awaited, unlike the host above, which keeps the
        // default. The product id passed on is the paired one, although the path is the host's.
        result.push_back(NewRazerAdapter(paired, info->path, pids[i], paired_name, true));
    }
    return result;
}

// Needs interface 0 and interface 1 together and gives either one adapter over both or nothing.
// The detection manager passes in a single node, so the partner is searched for here. Handles
// opened on the way are closed again if the pair stays incomplete.
DetectedControllers DetectRazerAddressableControllers(hid_device_info* info, const std::string& name)
{
    if(!info || !info->path)
    {
        return {};
    }

    // Both arrays are indexed by interface number, so slot 0 holds interface 0 and slot 1 holds
    // interface 1.
    hid_device* handles[2] = {nullptr, nullptr};
    std::string paths[2];

    hid_device_info* list = hid_enumerate(RAZER_VID, RAZER_ADDRESSABLE_PID);
    // Ends as soon as both slots are filled, so nodes further down the list are not opened
    // needlessly.
    for(hid_device_info* item = list; item && !(handles[0] && handles[1]); item = item->next)
    {
        // Skipping claimed paths keeps a second call in the same pass from opening nodes that
        // already belong to the adapter of the first. The path is tested for null before the set
        // lookup, which builds a string from it.
        if(item->vendor_id != info->vendor_id || item->product_id != info->product_id || !item->path
           || RazerClaimedPaths.count(item->path) != 0)
        {
            continue;
        }
        // The interface number becomes the array index below, so anything but 0 or 1 has to be
        // dropped here. That includes -1, which hidapi reports when the number is not known.
        if(item->interface_number != 0 && item->interface_number != 1)
        {
            continue;
        }
        const int slot = item->interface_number;
        // A node that fails to open leaves its slot as it was, so a later entry for the same
        // interface can still fill it.
        hid_device* dev = hid_open_path(item->path);
        if(!dev)
        {
            continue;
        }
        // The same interface can be listed more than once before the other one turns up. The newer
        // handle replaces the older, which must be closed first or it would leak: with interfaces
        // listed as 0, 0, 1 the first handle is closed when the second entry opens, and the loop
        // stops after the third.
        CloseIfOpen(handles[slot]);
        handles[slot] = dev;
        // Copied into a string because the list, and with it item->path, is freed before the paths
        // are claimed.
        paths[slot]   = item->path;
    }
    // Frees the list enumerated here; info belongs to the caller and stays valid for the use
    // below.
    hid_free_enumeration(list);

    // Half a pair is of no use, so whichever handle did open is closed and its path stays
    // unclaimed.
    if(!handles[0] || !handles[1])
    {
        CloseIfOpen(handles[0]);
        CloseIfOpen(handles[1]);
        return {};
    }

    // The order matters: commands go out on the first handle, while the colour frames of
    // SendAddressableRow use the second.
    auto controller = std::make_unique<RazerController>(handles[0], handles[1], info->path, info->product_id, name);
    DetectedControllers result{new RGBController_RazerAddressable(controller.release())};
    // Claimed last, after the adapter exists, so an attempt that failed earlier leaves both nodes
    // free for another call.
    RazerClaimedPaths.insert(paths[0]);
    RazerClaimedPaths.insert(paths[1]);
    return result;
}

namespace
{
// One row becomes one detector registration. A product id may stand on several rows with different
// filters: 0x0287 is matched on interface 3 both with usage page 0x000C and with 0x0001.
struct RazerRegistration
{
    const char* name;
    uint16_t    pid;
    int         interface;
    // A plain int, because -1 has to stay distinct from real values: usage pages reach 0xFF00 and
    // use the full 16-bit range.
    int         usage_page;
    int         usage;
};

// -1: any interface, usage page or usage.
constexpr RazerRegistration RAZER_REGISTRATIONS[] = {
    // DetectRazerControllers: interface 2, usage page 0x0001, usage 0x0002
    {"Razer Blackwidow 2019", 0x0241, 2, 0x0001, 0x0002},
    {"Razer Blackwidow Chroma", 0x0203, 2, 0x0001, 0x0002},
    {"Razer Blackwidow Chroma Tournament Edition", 0x0209, 2, 0x0001, 0x0002},
    {"Razer Blackwidow Chroma V2", 0x0221, 2, 0x0001, 0x0002},
    {"Razer Blackwidow Elite", 0x0228, 2, 0x0001, 0x0002},
    {"Razer Blackwidow Overwatch", 0x0211, 2, 0x0001, 0x0002},
    {"Razer Blackwidow V3 Pro (Wired)", 0x025A, 2, 0x0001, 0x0002},
    {"Razer Blackwidow V3 TKL", 0x0A24, 2, 0x0001, 0x0002},
    {"Razer Blackwidow V4 Low Profile TKL (Wireless)", 0x02D2, 2, 0x0001, 0x0002},
    {"Razer Blackwidow V4 Pro 75% (Wireless)", 0x02B4, 2, 0x0001, 0x0002},
    {"Razer Blackwidow V4 TKL (Wireless)", 0x02D5, 2, 0x0001, 0x0002},
    {"Razer Blackwidow V4 X", 0x0293, 2, 0x0001, 0x0002},
    {"Razer Blackwidow X Chroma", 0x0216, 2, 0x0001, 0x0002},
    {"Razer Blackwidow X Chroma Tournament Edition", 0x021A, 2, 0x0001, 0x0002},
    {"Razer Blade 14 (2021)", 0x0270, 2, 0x0001, 0x0002},
    {"Razer Blade 14 (2022)", 0x028C, 2, 0x0001, 0x0002},
    {"Razer Blade 14 (2023)", 0x029D, 2, 0x0001, 0x0002},
    {"Razer Blade 15 (2022)", 0x028A, 2, 0x0001, 0x0002},
    {"Razer Blade (2016)", 0x020F, 2, 0x0001, 0x0002},
    {"Razer Blade 15 (2018 Advanced)", 0x0233, 2, 0x0001, 0x0002},
    {"Razer Blade 15 (2018 Base)", 0x023B, 2, 0x0001, 0x0002},
    {"Razer Blade 15 (2018 Mercury)", 0x0240, 2, 0x0001, 0x0002},
    {"Razer Blade 15 (2019 Advanced)", 0x023A, 2, 0x0001, 0x0002},
    {"Razer Blade 15 (2019 Base)", 0x0246, 2, 0x0001, 0x0002},
    {"Razer Blade 15 (2019 Mercury)", 0x0245, 2, 0x0001, 0x0002},
    {"Razer Blade 15 (2019 Studio)", 0x024D, 2, 0x0001, 0x0002},
    {"Razer Blade 15 (2020 Advanced)", 0x0253, 2, 0x0001, 0x0002},
    {"Razer Blade 15 (2020 Base)", 0x0255, 2, 0x0001, 0x0002},
    {"Razer Blade 15 (2021 Advanced)", 0x026D, 2, 0x0001, 0x0002},
    {"Razer Blade 15 (2021 Base)", 0x026F, 2, 0x0001, 0x0002},
    {"Razer Blade 15 (2021 Base)", 0x027A, 2, 0x0001, 0x0002},
    {"Razer Blade (Late 2016)", 0x0224, 2, 0x0001, 0x0002},
    {"Razer Blade 15 (Late 2020)", 0x0268, 2, 0x0001, 0x0002},
    {"Razer Blade 15 (Late 2021 Advanced)", 0x0276, 2, 0x0001, 0x0002},
    {"Razer Blade Pro 17 (2020)", 0x0256, 2, 0x0001, 0x0002},
    {"Razer Blade Pro 17 (2021)", 0x0279, 2, 0x0001, 0x0002},
    {"Razer Blade Pro (2016)", 0x0210, 2, 0x0001, 0x0002},
    {"Razer Blade Pro (2017 FullHD)", 0x022F, 2, 0x0001, 0x0002},
    {"Razer Blade Pro (2017)", 0x0225, 2, 0x0001, 0x0002},
    {"Razer Blade Pro (2019)", 0x0234, 2, 0x0001, 0x0002},
    {"Razer Blade Pro (Late 2019)", 0x024C, 2, 0x0001, 0x0002},
    {"Razer Blade Stealth (2016)", 0x0205, 2, 0x0001, 0x0002},
    {"Razer Blade Stealth (2017)", 0x022D, 2, 0x0001, 0x0002},
    {"Razer Blade Stealth (2019)", 0x0239, 2, 0x0001, 0x0002},
    {"Razer Blade Stealth (2020)", 0x0252, 2, 0x0001, 0x0002},
    {"Razer Blade Stealth (Late 2016)", 0x0220, 2, 0x0001, 0x0002},
    {"Razer Blade Stealth (Late 2017)", 0x0232, 2, 0x0001, 0x0002},
    {"Razer Blade Stealth (Late 2019)", 0x024A, 2, 0x0001, 0x0002},
    {"Razer Blade Stealth (Late 2020)", 0x0259, 2, 0x0001, 0x0002},
    {"Razer Book 13 (2020)", 0x026A, 2, 0x0001, 0x0002},
    {"Razer Chroma HDK", 0x0F09, 2, 0x0001, 0x0002},
    {"Razer Chroma PC Case Lighting Kit", 0x0F0E, 2, 0x0001, 0x0002},
    {"Razer Core X", 0x0F1A, 2, 0x0001, 0x0002},
    {"Razer Cynosa Chroma", 0x022A, 2, 0x0001, 0x0002},
    {"Razer Cynosa Lite", 0x023F, 2, 0x0001, 0x0002},
    {"Razer Cynosa Chroma V2", 0x025E, 2, 0x0001, 0x0002},
    {"Razer Deathstalker Chroma", 0x0204, 2, 0x0001, 0x0002},
    {"Razer Deathstalker V2 Pro TKL (Wireless)", 0x0296, 2, 0x0001, 0x0002},
    {"Razer Deathstalker V2 Pro (Wireless)", 0x0290, 2, 0x0001, 0x0002},
    {"Razer Huntsman Elite", 0x0226, 2, 0x0001, 0x0002},
    {"Razer Huntsman Mini", 0x0257, 2, 0x0001, 0x0002},
    {"Razer Huntsman", 0x0227, 2, 0x0001, 0x0002},
    {"Razer Huntsman Tournament Edition", 0x0243, 2, 0x0001, 0x0002},
    {"Lian Li O11 Dynamic - Razer Edition", 0x0F13, 2, 0x0001, 0x0002},
    {"Razer Orbweaver Chroma", 0x0207, 2, 0x0001, 0x0002},
    {"Razer Ornata Chroma", 0x021E, 2, 0x0001, 0x0002},
    {"Razer Ornata Chroma V2", 0x025D, 2, 0x0001, 0x0002},
    {"Razer Ornata V3", 0x028F, 2, 0x0001, 0x0002},
    {"Razer Ornata V3 Rev2", 0x02A1, 2, 0x0001, 0x0002},
    {"Razer Ornata V3 TKL", 0x02A3, 2, 0x0001, 0x0002},
    {"Razer Ornata V3 X", 0x0294, 2, 0x0001, 0x0002},
    {"Razer Ornata V3 X Rev2", 0x02A2, 2, 0x0001, 0x0002},
    {"Razer Tartarus Chroma", 0x0208, 2, 0x0001, 0x0002},
    {"Razer Tartarus Pro", 0x0244, 2, 0x0001, 0x0002},
    {"Razer Tartarus V2", 0x022B, 2, 0x0001, 0x0002},
    // DetectRazerControllers: interface 0, usage page 0x0001, usage 0x0002
    {"Razer Abyssus Elite D.Va Edition", 0x006A, 0, 0x0001, 0x0002},
    {"Razer Abyssus Essential", 0x006B, 0, 0x0001, 0x0002},
    {"Razer Base Station Chroma", 0x0F08, 0, 0x0001, 0x0002},
    {"Razer Base Station V2 Chroma", 0x0F20, 0, 0x0001, 0x0002},
    {"Razer Basilisk Essential", 0x0065, 0, 0x0001, 0x0002},
    {"Razer Basilisk", 0x0064, 0, 0x0001, 0x0002},
    {"Razer Basilisk Ultimate (Wired)", 0x0086, 0, 0x0001, 0x0002},
    {"Razer Basilisk Ultimate (Wireless)", 0x0088, 0, 0x0001, 0x0002},
    {"Razer Basilisk V2", 0x0085, 0, 0x0001, 0x0002},
    {"Razer Basilisk V3 Pro 35K Phantom Green (Wired)", 0x00D6, 0, 0x0001, 0x0002},
    {"Razer Basilisk V3 Pro 35K Phantom Green (Wireless)", 0x00D7, 0, 0x0001, 0x0002},
    {"Razer Basilisk V3 Pro 35K (Wired)", 0x00CC, 0, 0x0001, 0x0002},
    {"Razer Basilisk V3 Pro 35K (Wireless)", 0x00CD, 0, 0x0001, 0x0002},
    {"Razer Basilisk V3 Pro (Wired)", 0x00AA, 0, 0x0001, 0x0002},
    {"Razer Basilisk V3 Pro (Wireless)", 0x00AB, 0, 0x0001, 0x0002},
    {"Razer Basilisk V3 X HyperSpeed", 0x00B9, 0, 0x0001, 0x0002},
    {"Razer Chroma Mug Holder", 0x0F07, 0, 0x0001, 0x0002},
    {"Razer Cobra", 0x00A3, 0, 0x0001, 0x0002},
    {"Razer Cobra Pro (Wired)", 0x00AF, 0, 0x0001, 0x0002},
    {"Razer Cobra Pro (Wireless)", 0x00B0, 0, 0x0001, 0x0002},
    {"Razer Deathadder Chroma", 0x0043, 0, 0x0001, 0x0002},
    {"Razer Deathadder Elite", 0x005C, 0, 0x0001, 0x0002},
    {"Razer Deathadder Essential", 0x006E, 0, 0x0001, 0x0002},
    {"Razer Deathadder Essential V2", 0x0098, 0, 0x0001, 0x0002},
    {"Razer Deathadder Essential White Edition", 0x0071, 0, 0x0001, 0x0002},
    {"Razer Deathadder V2 Mini", 0x008C, 0, 0x0001, 0x0002},
    {"Razer Deathadder V2", 0x0084, 0, 0x0001, 0x0002},
    {"Razer Deathadder V2 Pro (Wired)", 0x007C, 0, 0x0001, 0x0002},
    {"Razer Deathadder V2 Pro (Wireless)", 0x007D, 0, 0x0001, 0x0002},
    {"Razer Diamondback", 0x004C, 0, 0x0001, 0x0002},
    {"Razer Firefly Hyperflux", 0x0068, 0, 0x0001, 0x0002},
    {"Razer Firefly", 0x0C00, 0, 0x0001, 0x0002},
    {"Razer Firefly V2", 0x0C04, 0, 0x0001, 0x0002},
    {"Razer Firefly V2 Pro", 0x0C08, 0, 0x0001, 0x0002},
    {"Razer Goliathus Chroma 3XL", 0x0C06, 0, 0x0001, 0x0002},
    {"Razer Goliathus Extended", 0x0C02, 0, 0x0001, 0x0002},
    {"Razer Goliathus", 0x0C01, 0, 0x0001, 0x0002},
    {"Razer Lancehead 2017 (Wired)", 0x0059, 0, 0x0001, 0x0002},
    {"Razer Lancehead 2017 (Wireless)", 0x005A, 0, 0x0001, 0x0002},
    {"Razer Lancehead 2019 (Wired)", 0x0070, 0, 0x0001, 0x0002},
    {"Razer Lancehead 2019 (Wireless)", 0x006F, 0, 0x0001, 0x0002},
    {"Razer Lancehead Tournament Edition", 0x0060, 0, 0x0001, 0x0002},
    {"Razer Laptop Stand Chroma", 0x0F0D, 0, 0x0001, 0x0002},
    {"Razer Laptop Stand Chroma V2", 0x0F2B, 0, 0x0001, 0x0002},
    {"Razer Mamba 2012 (Wired)", 0x0024, 0, 0x0001, 0x0002},
    {"Razer Mamba 2012 (Wireless)", 0x0025, 0, 0x0001, 0x0002},
    {"Razer Mamba 2015 (Wired)", 0x0044, 0, 0x0001, 0x0002},
    {"Razer Mamba 2015 (Wireless)", 0x0045, 0, 0x0001, 0x0002},
    {"Razer Mamba 2018 (Wired)", 0x0073, 0, 0x0001, 0x0002},
    {"Razer Mamba 2018 (Wireless)", 0x0072, 0, 0x0001, 0x0002},
    {"Razer Mamba Elite", 0x006C, 0, 0x0001, 0x0002},
    {"Razer Mamba Hyperflux (Wired)", 0x0069, 0, 0x0001, 0x0002},
    {"Razer Mamba Tournament Edition", 0x0046, 0, 0x0001, 0x0002},
    {"Razer Mouse Bungee V3 Chroma", 0x0F1D, 0, 0x0001, 0x0002},
    {"Razer Mouse Dock Chroma", 0x007E, 0, 0x0001, 0x0002},
    {"Razer Mouse Dock Pro", 0x00A4, 0, 0x0001, 0x0002},
    {"Razer Naga Chroma", 0x0053, 0, 0x0001, 0x0002},
    {"Razer Naga Classic", 0x0093, 0, 0x0001, 0x0002},
    {"Razer Naga Epic Chroma", 0x003E, 0, 0x0001, 0x0002},
    {"Razer Naga Hex V2", 0x0050, 0, 0x0001, 0x0002},
    {"Razer Naga Left Handed", 0x008D, 0, 0x0001, 0x0002},
    {"Razer Naga Pro V2 (Wired)", 0x00A7, 0, 0x0001, 0x0002},
    {"Razer Naga Pro V2 (Wireless)", 0x00A8, 0, 0x0001, 0x0002},
    {"Razer Naga Pro (Wired)", 0x008F, 0, 0x0001, 0x0002},
    {"Razer Naga Pro (Wireless)", 0x0090, 0, 0x0001, 0x0002},
    {"Razer Naga Trinity", 0x0067, 0, 0x0001, 0x0002},
    {"Razer Strider Chroma", 0x0C05, 0, 0x0001, 0x0002},
    {"Razer Viper 8kHz", 0x0091, 0, 0x0001, 0x0002},
    {"Razer Viper Mini", 0x008A, 0, 0x0001, 0x0002},
    {"Razer Viper", 0x0078, 0, 0x0001, 0x0002},
    {"Razer Viper Ultimate (Wired)", 0x007A, 0, 0x0001, 0x0002},
    {"Razer Viper Ultimate (Wireless)", 0x007B, 0, 0x0001, 0x0002},
    // DetectRazerControllers: interface 3, usage page 0x000C, usage 0x0001
    {"Razer Basilisk V3 35K", 0x00CB, 3, 0x000C, 0x0001},
    {"Razer Basilisk V3", 0x0099, 3, 0x000C, 0x0001},
    {"Razer Basilisk V4 Pro (Wired)", 0x00E2, 3, 0x000C, 0x0001},
    {"Razer Basilisk V4 Pro (Wireless)", 0x00E3, 3, 0x000C, 0x0001},
    {"Razer Blackwidow V3 Mini (Wired)", 0x0258, 3, 0x000C, 0x0001},
    {"Razer Blackwidow V3 Mini (Wireless)", 0x0271, 3, 0x000C, 0x0001},
    {"Razer Blackwidow V3", 0x024E, 3, 0x000C, 0x0001},
    {"Razer Blackwidow V3 Pro (Wireless)", 0x025C, 3, 0x000C, 0x0001},
    {"Razer Blackwidow V4 Low Profile TKL (Wired)", 0x02D4, 3, 0x000C, 0x0001},
    {"Razer Blackwidow V4", 0x0287, 3, 0x000C, 0x0001},
    {"Razer Blackwidow V4 Pro 75% (Wired)", 0x02B3, 3, 0x000C, 0x0001},
    {"Razer Blackwidow V4 Pro", 0x028D, 3, 0x000C, 0x0001},
    {"Razer Blackwidow V4 TKL (Wired)", 0x02D7, 3, 0x000C, 0x0001},
    {"Razer Deathstalker V2", 0x0295, 3, 0x000C, 0x0001},
    {"Razer Deathstalker V2 Pro TKL (Wired)", 0x0298, 3, 0x000C, 0x0001},
    {"Razer Deathstalker V2 Pro (Wired)", 0x0292, 3, 0x000C, 0x0001},
    {"Razer Huntsman Mini Analog", 0x0282, 3, 0x000C, 0x0001},
    {"Razer Huntsman V2 Analog", 0x0266, 3, 0x000C, 0x0001},
    {"Razer Huntsman V2", 0x026C, 3, 0x000C, 0x0001},
    {"Razer Huntsman V2 TKL", 0x026B, 3, 0x000C, 0x0001},
    {"Razer Huntsman V3 HE Magnetic Mini", 0x02E4, 3, 0x000C, 0x0001},
    {"Razer Huntsman V3 Pro", 0x02A6, 3, 0x000C, 0x0001},
    {"Razer Huntsman V3 Pro TKL White", 0x02A7, 3, 0x000C, 0x0001},
    // DetectRazerControllers: interface 1, usage page 0x0001, usage 0x0003
    {"Razer Kraken Kitty Black Edition", 0x0F21, 1, 0x0001, 0x0003},
    {"Razer Kraken Kitty Edition", 0x0F19, 1, 0x0001, 0x0003},
    {"Razer Nommo Chroma", 0x0517, 1, 0x0001, 0x0003},
    {"Razer Nommo Pro", 0x0518, 1, 0x0001, 0x0003},
    // DetectRazerControllers: interface 3, usage page 0x0001, usage 0x0000
    {"Razer Blackwidow V4 75% (Wired)", 0x02A5, 3, 0x0001, 0x0000},
    {"Razer Blackwidow V4", 0x0287, 3, 0x0001, 0x0000},
    {"Razer Blackwidow V4 Pro", 0x028D, 3, 0x0001, 0x0000},
    // DetectRazerControllers: interface any, usage page 0x000C, usage 0x0001
    {"Razer Seiren Emote", 0x0F1B, -1, 0x000C, 0x0001},
    {"Razer Thunderbolt 4 Dock Chroma", 0x0F21, -1, 0x000C, 0x0001},
    {"Razer Thunderbolt 5 Dock Chroma", 0x0F52, -1, 0x000C, 0x0001},
    // DetectRazerControllers: interface 0, usage page 0x000C, usage 0x0001
    {"Razer Charging Pad Chroma", 0x0F26, 0, 0x000C, 0x0001},
    {"Razer Leviathan V2 X", 0x054A, 0, 0x000C, 0x0001},
    // DetectRazerControllers: interface any, usage page 0x0001, usage 0x0003
    {"Razer Naga Pro V3 (Wired)", 0x00E7, -1, 0x0001, 0x0003},
    {"Razer Naga Pro V3 (Wireless)", 0x00E8, -1, 0x0001, 0x0003},
    // DetectRazerControllers: interface 0, usage page 0xFF00, usage 0x0001
    {"Razer Core", 0x0215, 0, 0xFF00, 0x0001},
    // DetectRazerControllers: interface 2, usage page 0x000C, usage 0x0001
    {"Razer Leviathan V2", 0x0532, 2, 0x000C, 0x0001},
    // DetectRazerControllers: interface 0, usage page any, usage any
    {"Razer Tiamat 7.1 V2", 0x0F03, 0, -1, -1},
};

bool RegisterRazerDetectors()
{
    // The registrar objects are temporaries that go away at the end of the statement, so their
    // constructor does the work. To support another ordinary device, a row in the table is enough
    // here.
    for(const RazerRegistration& r : RAZER_REGISTRATIONS)
    {
        HIDDeviceDetectorRegistrar(r.name, DetectRazerControllers, RAZER_VID, r.pid, r.interface, r.usage_page,
                                   r.usage, true, -1);
    }
    // Registered for interface 0 alone, since the detector finds interface 1 by itself. If the
    // node is offered again in the same pass, its claimed path is skipped.
    HIDDeviceDetectorRegistrar("Razer Chroma Addressable RGB Controller", DetectRazerAddressableControllers,
                               RAZER_VID, RAZER_ADDRESSABLE_PID, 0, -1, -1, true, -1);
    // The hook must be in place before the first pass, which registering it here together with the
    // detectors ensures.
    DetectionManager::Get()->RegisterPreDetectionHook(ClearRazerClaimedPaths);
    return true;
}

// Exists for its initialiser, which runs the registration before main(); the value itself is not
// read. RazerClaimedPaths is defined further up in the same source, so it is constructed by then.
[[maybe_unused]] const bool razer_registered = RegisterRazerDetectors();
}
