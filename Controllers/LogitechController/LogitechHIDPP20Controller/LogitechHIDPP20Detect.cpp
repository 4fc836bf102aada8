/*
 * Finds Logitech HID++ 2.0 devices, attached directly or paired to a receiver, and builds an RGB
 * controller for each. In a detection pass a node is resolved to device keys, each key is claimed,
 * and HIDPP20BuildController opens, probes and adopts the device. A device that connects later
 * arrives through OnLogitechHIDPP20DeviceConnected and is built by the same function from the
 * target remembered during a pass. All bookkeeping lives in one Registry, whose mutex is held for
 * short lookups and never while a device is opened or probed.
 */
#include "LogitechHIDPP20Detect.h"

#include "LogitechHIDPP20Controller.h"
#include "RGBController_LogitechHIDPP20.h"

#include "../LogitechProtocolCommon.h"

#include "DetectionManagerWaits.h"
#include "LogManager.h"
#include "SettingsManager.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <set>
#include <utility>

namespace
{
constexpr uint16_t    LOGITECH_VID       = 0x046D;
constexpr uint16_t    RECEIVER_PAGE      = 0xFF00;
constexpr uint16_t    VERY_LONG_PAGE     = 0xFF43;
constexpr uint16_t    VERY_LONG_USAGE    = 0x0604;
constexpr int         ENDPOINT_INTERFACE = 2;
constexpr const char* DETECTOR_NAME      = "Logitech HID++ 2.0";

using NodeIndex = std::pair<std::string, uint8_t>;

// Everything the detector shares across passes and threads, under one mutex.
struct Registry
{
    // Not recursive: GetLogitechNodeLock, EndBuild and the other helpers that lock it must not be
    // called while it is held.
    std::mutex                                              mtx;
    // Kept across passes, since a late connection is built from the target stored here.
    std::map<NodeIndex, HIDPP20BuildTarget>                 known_targets;
    // Keyed by the serial from the pairing data, or by path and slot when there is none.
    std::map<std::string, LogitechPairedDevice>             paired;
    // Shared pointers, so clearing the map for a new pass does not destroy a mutex that a record
    // or target still holds.
    std::map<std::string, std::shared_ptr<std::mutex>>      node_locks;
    // Device keys claimed in the current pass; they stop a device reachable over two links from
    // being built twice.
    std::set<std::string>                                   built_this_pass;
    // Builds in progress, from a pass or a watcher thread. A new pass leaves them alone, because
    // each build removes its own entry.
    std::set<NodeIndex>                                     being_built;
    bool                                                    hook_registered = false;
};

// Never destroyed: a watcher's builder thread may still build at exit.
Registry& Reg()
{
    static Registry* registry = new Registry;
    return *registry;
}

bool IsBluetooth(const hid_device_info* info)
{
    return info->bus_type == HID_API_BUS_BLUETOOTH;
}

// The first collection of the node's 0xFF43 interface with the very long usage.
hid_device* OpenVeryLongHandle(const HIDPP20BuildTarget& target)
{
    // Collections of one interface have different paths, so both sides are compared in the form
    // NormalizeLogitechHIDPath gives.
    const std::string node = NormalizeLogitechHIDPath(target.path.c_str());
    hid_device*       out  = nullptr;
    hid_device_info*  devs = hid_enumerate(target.vendor_id, target.product_id);
    for(hid_device_info* d = devs; d; d = d->next)
    {
        if(d->usage_page == VERY_LONG_PAGE && d->usage == VERY_LONG_USAGE && NormalizeLogitechHIDPath(d->path) == node)
        {
            out = hid_open_path(d->path);
            break;
        }
    }
    // d->path belongs to this list, so the open above has to come before it is freed. The returned
    // handle, which can be null, passes to the caller.
    hid_free_enumeration(devs);
    return out;
}

void CloseEndpoints(std::map<uint8_t, hid_device*>& endpoints)
{
    for(auto& [usage, handle] : endpoints)
    {
        hid_close(handle);
    }
    endpoints.clear();
}

// The keys of the paired slots this detector takes on a receiver node.
std::vector<std::string> EnumerateReceiverSlots(hid_device_info* info)
{
    std::vector<std::string>       keys;
    const std::string              path      = info->path;
    std::map<uint8_t, hid_device*> endpoints = OpenLogitechUsageEndpoints(info);
    std::map<uint16_t, uint8_t>    slots;
    int                            n = 0;
    // Without the usage 1 endpoint the pairing read is not tried; n stays 0 and the node is
    // ignored like one that did not answer.
    if(endpoints.count(1) != 0)
    {
        n = get_Wireless_Device(endpoints, info->product_id, slots);
    }
    if(n <= 0)
    {
        LOG_DEBUG("[%s] %04X @ %s answered neither the device probe nor the pairing read, ignoring", DETECTOR_NAME,
                  info->product_id, path.c_str());
        CloseEndpoints(endpoints);
        return keys;
    }
    LOG_INFO("[Logitech receiver %04X @ %s] %d paired device(s)", info->product_id, path.c_str(), n);
    // Every slot record gets this same mutex, so all devices behind one receiver share it. Fetched
    // before reg.mtx is taken below, because the call locks that mutex itself.
    std::shared_ptr<std::mutex> lock = GetLogitechNodeLock(path);
    for(const auto& [pid, slot] : slots)
    {
        std::string owner;
        // There are three outcomes: an enabled owner keeps the slot, a disabled owner returns
        // false but still fills in the name, and an unknown PID leaves the name empty.
        if(IsLogitechWirelessDeviceOwned(pid, owner))
        {
            // Built by its owner now: a late connection must not build it here too.
            {
                Registry&                   reg = Reg();
                std::lock_guard<std::mutex> guard(reg.mtx);
                reg.known_targets.erase({path, slot});
            }
            LOG_INFO("[Logitech receiver %04X] slot=%u PID=%04X is owned by '%s', leaving it alone (disable that "
                     "detector to hand it to HID++ 2.0)",
                     info->product_id, slot, pid, owner.c_str());
            continue;
        }
        if(!owner.empty())
        {
            LOG_INFO("[Logitech receiver %04X] slot=%u PID=%04X: '%s' is disabled, taking the slot", info->product_id,
                     slot, pid, owner.c_str());
        }
        const std::string serial = ReadPairingSerial(endpoints, slot);
        const std::string name   = ReadPairingName(endpoints, slot);
        std::string       key    = serial;
        if(serial.empty())
        {
            // This key, such as the path followed by #2, is tied to one slot of one receiver, so
            // the same device on a cable gets a different key.
            key = path + "#" + std::to_string(slot);
            LOG_INFO("[Logitech receiver %04X] slot=%u '%s' has no stored serial; it will not be recognized over a "
                     "second link",
                     info->product_id, slot, name.c_str());
        }
        {
            Registry&                   reg = Reg();
            std::lock_guard<std::mutex> guard(reg.mtx);
            // A second receiver reporting the same serial replaces the record.
            // LookupLogitechPairedDevice therefore compares the node path as well as the key.
            reg.paired[key] = LogitechPairedDevice{path, slot, info->usage_page, name, lock};
        }
        LOG_INFO("[Logitech receiver %04X] slot=%u PID=%04X '%s' is device %s", info->product_id, slot, pid,
                 name.c_str(), key.c_str());
        keys.push_back(key);
    }
    // These handles serve only the enumeration; HIDPP20BuildController opens the node again for
    // itself.
    CloseEndpoints(endpoints);
    return keys;
}

// Has to run on every way out of HIDPP20BuildController once the pair was inserted, or that device
// could not be built again while the program runs.
void EndBuild(const NodeIndex& pair)
{
    Registry&                   reg = Reg();
    std::lock_guard<std::mutex> guard(reg.mtx);
    reg.being_built.erase(pair);
}

// The probed controller's adapter, or null when it has no lighting; starts
// its threads and the node's watcher.
RGBController_LogitechHIDPP20* Adopt(LogitechHIDPP20Controller* controller, const HIDPP20BuildTarget& target,
                                     const std::string& key)
{
    bool    perkey = false;
    bool    zones  = false;
    bool    power  = false;
    uint8_t status = 0;
    {
        // The values are copied so that the read lock is gone before the controller is deleted or
        // its threads are started.
        std::shared_lock<std::shared_mutex> read = controller->ReadInfo();
        const HIDPP20DeviceInfo&            info = controller->GetInfo();
        perkey                                   = info.has_perkey;
        zones                                    = info.has_zones;
        power                                    = info.has_power_functions;
        status                                   = info.wireless_status_index;
    }
    const uint8_t bridge = controller->GetBridgeIndex();
    if(!perkey && !zones)
    {
        const std::string device = controller->GetInfo().name;
        // A bridge without an MTU has nothing behind it yet. The watcher is left in place so the
        // device can be built when it appears; its arguments must be read before the controller is
        // deleted below.
        if(bridge != 0 && controller->GetBridgeMtu() == 0)
        {
            LOG_INFO("[%s] Dongle has no sub-device yet", device.c_str());
            StartLogitechHIDPP20ReceiverWatcher(target, bridge, controller->GetCenturionReportId(),
                                                controller->IsCenturionAddressed());
        }
        else
        {
            LOG_INFO("[%s] No RGB features, skipping", device.c_str());
        }
        delete controller;
        return nullptr;
    }
    controller->MarkAdopted();
    // The key is captured by value because the callback outlives this call.
    auto* adapter = new RGBController_LogitechHIDPP20(controller, [key] { ReleaseLogitechHIDPP20DeviceKey(key); });
    // Power functions or a wireless status feature call for the power manager, and status without
    // power functions for the event watcher as well. With neither, only a device behind a receiver
    // or bridge gets the event watcher.
    if(!power && status == 0)
    {
        if(target.via_receiver || bridge != 0)
        {
            controller->StartEventWatcher();
        }
    }
    else
    {
        controller->StartPowerManager();
        if(!power && status != 0)
        {
            controller->StartEventWatcher();
        }
    }
    if(target.via_receiver)
    {
        // Entered as live before the watcher starts, since OnLogitechHIDPP20DeviceConnected asks
        // for this entry before it builds anything.
        RegisterLogitechHIDPP20LiveDevice(target.path, target.device_index, controller);
        StartLogitechHIDPP20ReceiverWatcher(target, 0, 0, false);
    }
    else if(bridge != 0)
    {
        RegisterLogitechHIDPP20LiveDevice(target.path, target.device_index, controller);
        StartLogitechHIDPP20ReceiverWatcher(target, bridge, controller->GetCenturionReportId(),
                                            controller->IsCenturionAddressed());
    }
    return adapter;
}

// The "Detectors" switch of `name`; on unless it is there and false.
bool DetectorSwitch(const std::string& name)
{
    SettingsManagerInterface* settings = DetectionManager::Get()->GetSettingsManager();
    if(settings == nullptr)
    {
        return true;
    }
    const nlohmann::json  section  = settings->GetSettings("Detectors");
    const nlohmann::json* switches = DetectionManager::DetectorSwitches(section);
    if(switches == nullptr)
    {
        return true;
    }
    // A switch of another type counts as on, with one warning.
    return SettingsValue<bool>(*switches, name, true);
}

// All entries lead to the same function, so one device can be offered through several of its
// collections in a pass. The key claim in DetectLogitechHIDPP20Controllers drops the repeats.
const HIDDeviceDetectorRegistrar registrations[] = {
    {DETECTOR_NAME, DetectLogitechHIDPP20Controllers, LOGITECH_VID, -1, 1, RECEIVER_PAGE, -1, true, -1},
    {DETECTOR_NAME, DetectLogitechHIDPP20Controllers, LOGITECH_VID, -1, -1, RECEIVER_PAGE, 0x0002, true, 2},
    {DETECTOR_NAME, DetectLogitechHIDPP20Controllers, LOGITECH_VID, -1, -1, VERY_LONG_PAGE, -1, true, 2},
    {DETECTOR_NAME, DetectLogitechHIDPP20Controllers, LOGITECH_VID, -1, -1, RECEIVER_PAGE, 0x0002, true, 1},
    {DETECTOR_NAME, DetectLogitechHIDPP20Controllers, LOGITECH_VID, -1, -1, VERY_LONG_PAGE, -1, true, 1},
    {DETECTOR_NAME, DetectLogitechHIDPP20Controllers, LOGITECH_VID, -1, -1, 0xFFA0, 0x0001, true, 1},
};
}

// Wireless PIDs that another detector handles, with that detector's name. The text is used as the
// lookup key in the "Detectors" settings, so it has to match the switch name exactly.
const std::map<uint16_t, std::string> LogitechWirelessDeviceNames = {
    {0x4053, "Logitech G900 Wireless Gaming Mouse"},
    {0x405D, "Logitech G403 Wireless Gaming Mouse"},
    {0x405F, "Logitech Powerplay Mat"},
    {0x4067, "Logitech G903 Wireless Gaming Mouse"},
    {0x4070, "Logitech G703 Wireless Gaming Mouse"},
    {0x4079, "Logitech G Pro Wireless Gaming Mouse"},
    {0x407F, "Logitech G502 Wireless Gaming Mouse"},
    {0x4086, "Logitech G703 HERO Wireless Gaming Mouse"},
    {0x4087, "Logitech G903 HERO Wireless Gaming Mouse"},
};

// Builds every device found on a node, skipping those already claimed in this pass. A node that
// yields nothing gives an empty result.
DetectedControllers DetectLogitechHIDPP20Controllers(hid_device_info* info, const std::string& /*name*/)
{
    DetectedControllers result;
    if(info == nullptr)
    {
        return result;
    }
    for(const std::string& key : EnumerateLogitechHIDPP20Targets(info))
    {
        if(!ClaimLogitechHIDPP20DeviceKey(key))
        {
            LOG_DEBUG("[%s] device %s is already built this pass, skipping %s", DETECTOR_NAME, key.c_str(),
                      info->path);
            continue;
        }
        DetectedControllers built = BuildLogitechHIDPP20Device(info, key);
        if(built.empty())
        {
            // Giving the key back lets another node that leads to the same device try again in
            // this pass.
            ReleaseLogitechHIDPP20DeviceKey(key);
            continue;
        }
        result.insert(result.end(), built.begin(), built.end());
    }
    return result;
}

// Returns one key for a device that identifies itself on the node, a key for each slot taken on a
// receiver, or nothing.
std::vector<std::string> EnumerateLogitechHIDPP20Targets(hid_device_info* info)
{
    if(info == nullptr || info->path == nullptr || info->vendor_id != LOGITECH_VID)
    {
        return {};
    }
    bool first = false;
    {
        Registry&                   reg = Reg();
        std::lock_guard<std::mutex> guard(reg.mtx);
        first               = !reg.hook_registered;
        reg.hook_registered = true;
    }
    // Done outside the lock; the flag set under it already ensures that only one thread gets here.
    // The hook being registered takes the same mutex.
    if(first)
    {
        DetectionManager::Get()->RegisterPreDetectionHook(ResetLogitechHIDPP20DetectionState);
        SetLogitechHIDPP20ConnectCallback(OnLogitechHIDPP20DeviceConnected);
    }
    hid_device* handle = hid_open_path(info->path);
    if(handle == nullptr)
    {
        return {};
    }
    // The scope ends the probe before EnumerateReceiverSlots opens endpoints on the same node.
    std::string key;
    {
        LogitechHIDPP20Controller probe(handle, info->path, 0xFF, false, nullptr, info->usage_page, nullptr,
                                        IsBluetooth(info));
        key = probe.Identify();
    }
    if(!key.empty())
    {
        LOG_DEBUG("[%s] %s is device %s", DETECTOR_NAME, info->path, key.c_str());
        return {key};
    }
    // Only nodes on page 0xFF00 are tried as receivers; on the other registered pages a device
    // that does not identify itself ends the search.
    if(info->usage_page != RECEIVER_PAGE)
    {
        return {};
    }
    return EnumerateReceiverSlots(info);
}

// Assembles the build target for a key. A pairing record for this node makes it a receiver slot;
// otherwise it is a direct device with index 0xFF, and the mutex and name stay as the empty record
// has them.
DetectedControllers BuildLogitechHIDPP20Device(hid_device_info* info, const std::string& key)
{
    LogitechPairedDevice record;
    const bool           found = LookupLogitechPairedDevice(key, info->path, record);
    HIDPP20BuildTarget   target;
    target.path         = info->path;
    target.device_index = found ? record.slot : 0xFF;
    target.usage_page   = info->usage_page;
    target.vendor_id    = info->vendor_id;
    target.product_id   = info->product_id;
    target.via_receiver = found;
    target.write_mutex  = record.write_mutex;
    target.pairing_name = record.name;
    target.is_bluetooth = IsBluetooth(info);
    // Stored before the build, so a paired device that is asleep now can still be built when it
    // connects.
    RememberLogitechHIDPP20Target(target);
    RGBController_LogitechHIDPP20* adapter = HIDPP20BuildController(target, key);
    if(adapter == nullptr)
    {
        return {};
    }
    LOG_INFO("[%s] Registering RGB controller (device %s)", adapter->name.c_str(), key.c_str());
    return {adapter};
}

// Used by detection passes and watcher threads alike. Returns null if the pair is already being
// built, the node cannot be opened, the probe fails or the device has no lighting.
RGBController_LogitechHIDPP20* HIDPP20BuildController(const HIDPP20BuildTarget& target, const std::string& key)
{
    const NodeIndex pair{target.path, target.device_index};
    {
        Registry&                   reg = Reg();
        std::lock_guard<std::mutex> guard(reg.mtx);
        // insert reports false when the pair is present. That entry belongs to the other build, so
        // this return must not call EndBuild.
        if(!reg.being_built.insert(pair).second)
        {
            LOG_DEBUG("[%s] %s index=0x%02X is already being built", DETECTOR_NAME, target.path.c_str(),
                      target.device_index);
            return nullptr;
        }
    }
    hid_device* handle = hid_open_path(target.path.c_str());
    if(handle == nullptr)
    {
        EndBuild(pair);
        return nullptr;
    }
    // Only a node on page 0xFF43 looks for a separate handle. If there is none, the normal handle
    // serves both purposes.
    hid_device* very_long = target.usage_page == VERY_LONG_PAGE ? OpenVeryLongHandle(target) : nullptr;
    auto*       controller =
        new LogitechHIDPP20Controller(handle, target.path.c_str(), target.device_index, target.via_receiver,
                                      target.write_mutex, target.usage_page, very_long ? very_long : handle,
                                      target.is_bluetooth);
    if(target.via_receiver)
    {
        controller->AdoptDeviceName(target.pairing_name);
    }
    RGBController_LogitechHIDPP20* adapter = nullptr;
    if(!controller->Probe())
    {
        delete controller;
        // A paired device may just be switched off, so its receiver is watched for a later
        // connection. A failed direct node gets no watcher.
        if(target.via_receiver)
        {
            StartLogitechHIDPP20ReceiverWatcher(target, 0, 0, false);
        }
    }
    else
    {
        // Ownership of the controller passes to Adopt, which deletes it when it returns null.
        adapter = Adopt(controller, target, key);
    }
    // Comes after Adopt, so the pair stays blocked until the device is registered as live.
    EndBuild(pair);
    return adapter;
}

bool OnLogitechHIDPP20DeviceConnected(const std::string& node_path, uint8_t device_index,
                                      const std::function<bool()>& stopped)
{
    DetectionManager* manager = DetectionManager::Get();
    // A running pass decides first: it may leave the slot to another detector.
    // A watcher being torn down stops waiting: a starting pass may be what
    // tears it down, and it would wait for this wait.
    WaitForDetectionUnless(manager, stopped);
    // The wait also ends when the watcher is being stopped, so the reason has to be checked here.
    if(stopped())
    {
        return false;
    }
    // Read before the node is opened: an unplug during the build then keeps
    // the device out of the list.
    const uint64_t removals = HIDRemovalCount(manager, node_path);
    HIDPP20BuildTarget target;
    {
        Registry&                   reg = Reg();
        std::lock_guard<std::mutex> guard(reg.mtx);
        auto                        it = reg.known_targets.find({node_path, device_index});
        if(it == reg.known_targets.end())
        {
            LOG_DEBUG("[%s] %s index=0x%02X connected but was never enumerated, leaving it to the next detection",
                      DETECTOR_NAME, node_path.c_str(), device_index);
            return false;
        }
        // A copy, so the lock can be released before HIDPP20BuildController takes it again.
        target = it->second;
    }
    if(IsLogitechHIDPP20DeviceLive(node_path, device_index) || !IsLogitechHIDPP20WatchingEnabled())
    {
        return false;
    }
    RGBController_LogitechHIDPP20* adapter = HIDPP20BuildController(target, "");
    if(adapter == nullptr)
    {
        return false;
    }
    LOG_INFO("[%s] Connected, registering RGB controller", adapter->name.c_str());
    return RegisterRGBControllerUnlessRemoved(manager, adapter, node_path, removals);
}

// Clears what belongs to one pass. known_targets, being_built and hook_registered stay, because
// late connections, running builds and the one-time registration depend on them.
void ResetLogitechHIDPP20DetectionState()
{
    {
        Registry&                   reg = Reg();
        std::lock_guard<std::mutex> guard(reg.mtx);
        reg.paired.clear();
        reg.node_locks.clear();
        reg.built_this_pass.clear();
    }
    // Called with the mutex released: a watcher being torn down may still be inside a connection
    // callback that needs it.
    PruneLogitechHIDPP20ReceiverWatchers();
}

bool ClaimLogitechHIDPP20DeviceKey(const std::string& key)
{
    Registry&                   reg = Reg();
    std::lock_guard<std::mutex> guard(reg.mtx);
    // Test and claim are one step under the lock, so of two threads with the same key only the
    // first gets true.
    return reg.built_this_pass.insert(key).second;
}

void ReleaseLogitechHIDPP20DeviceKey(const std::string& key)
{
    Registry&                   reg = Reg();
    std::lock_guard<std::mutex> guard(reg.mtx);
    reg.built_this_pass.erase(key);
}

// Fails if the key is unknown or was recorded for another node, as when a paired device is met on
// its cable. `out` is then left untouched.
bool LookupLogitechPairedDevice(const std::string& key, const std::string& node_path, LogitechPairedDevice& out)
{
    Registry&                   reg = Reg();
    std::lock_guard<std::mutex> guard(reg.mtx);
    auto                        it = reg.paired.find(key);
    if(it == reg.paired.end() || it->second.path != node_path)
    {
        return false;
    }
    out = it->second;
    return true;
}

void RememberLogitechHIDPP20Target(const HIDPP20BuildTarget& target)
{
    Registry&                   reg = Reg();
    std::lock_guard<std::mutex> guard(reg.mtx);
    reg.known_targets[{target.path, target.device_index}] = target;
}

std::shared_ptr<std::mutex> GetLogitechNodeLock(const std::string& node_path)
{
    Registry&                   reg = Reg();
    std::lock_guard<std::mutex> guard(reg.mtx);
    // A reference into the map, so the mutex created below is stored for later callers with the
    // same path. It is valid only while the guard is held; callers get a copy of the pointer.
    std::shared_ptr<std::mutex>& lock = reg.node_locks[node_path];
    if(!lock)
    {
        lock = std::make_shared<std::mutex>();
    }
    return lock;
}

// False means either that no other detector knows the PID or that its detector is switched off;
// only a filled `owner` tells the second case from the first.
bool IsLogitechWirelessDeviceOwned(uint16_t pid, std::string& owner)
{
    owner.clear();
    auto it = LogitechWirelessDeviceNames.find(pid);
    if(it == LogitechWirelessDeviceNames.end())
    {
        return false;
    }
    owner = it->second;
    return DetectorSwitch(owner);
}

// Brings the paths of all collections of one interface to a common form.
// "HID#A&Col01#8&1b&0&0001#{g}" loses "&Col01" and then "&0001", giving "HID#A#8&1b&0#{g}". A path
// without "&Col" is returned unchanged, and null gives an empty string.
std::string NormalizeLogitechHIDPath(const char* path)
{
    std::string out = path ? path : "";
    size_t      col = std::string::npos;
    // Written as a sum because out.size() - 4 would wrap around for a path shorter than four
    // characters.
    for(size_t i = 0; i + 4 <= out.size(); i++)
    {
        if(out[i] == '&' && std::tolower(static_cast<unsigned char>(out[i + 1])) == 'c'
           && std::tolower(static_cast<unsigned char>(out[i + 2])) == 'o'
           && std::tolower(static_cast<unsigned char>(out[i + 3])) == 'l')
        {
            col = i;
            break;
        }
    }
    if(col == std::string::npos)
    {
        return out;
    }
    // Skips "&Col" and the hexadecimal digits after it, however many there are.
    size_t end = col + 4;
    while(end < out.size() && std::isxdigit(static_cast<unsigned char>(out[end])))
    {
        end++;
    }
    out.erase(col, end - col);
    // The part between the last '&' and the last '#' also differs between collections, so it has
    // to go too; the '#' itself stays.
    const size_t hash = out.rfind('#');
    if(hash != std::string::npos)
    {
        const size_t amp = out.rfind('&', hash);
        if(amp != std::string::npos)
        {
            out.erase(amp, hash - amp);
        }
    }
    return out;
}

// Opens the collections of interface 2 that belong to the same node, keyed by usage. The caller
// owns the handles and must close them, as CloseEndpoints does. A collection that cannot be opened
// is left out.
std::map<uint8_t, hid_device*> OpenLogitechUsageEndpoints(hid_device_info* info)
{
    std::map<uint8_t, hid_device*> endpoints;
    if(info == nullptr)
    {
        return endpoints;
    }
    const std::string node = NormalizeLogitechHIDPath(info->path);
    hid_device_info*  devs = hid_enumerate(info->vendor_id, info->product_id);
    for(hid_device_info* d = devs; d; d = d->next)
    {
        if(d->interface_number != ENDPOINT_INTERFACE || NormalizeLogitechHIDPath(d->path) != node)
        {
            continue;
        }
        LOG_DEBUG("Attempting to open dev path: %s", d->path);
        hid_device* handle = hid_open_path(d->path);
        if(handle == nullptr)
        {
            LOG_INFO("FAILED! Can not add Usage %i for device @ path %s", d->usage, d->path);
            continue;
        }
        LOG_DEBUG("Success! Adding Usage %i for device @ path %s", d->usage, d->path);
        // The key is the low byte of the usage: 0x0001 becomes 1 and 0x0604 becomes 4.
        const uint8_t usage = static_cast<uint8_t>(d->usage & 0xFF);
        // The first handle for a usage is kept. A duplicate is not stored, so it must be closed
        // here or it would leak.
        if(!endpoints.emplace(usage, handle).second)
        {
            hid_close(handle);
        }
    }
    hid_free_enumeration(devs);
    return endpoints;
}
