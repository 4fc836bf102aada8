// HID detection: hot-plug registration, matching one interface against the
// HID detector records, removal of devices that leave, and the safe mode.
#include "DetectionManager.h"

#include "ControllerRelease.h"

#include "DetectionManagerInternal.h"
#include "LogManager.h"
#include "RGBController.h"
#include "StringUtils.h"

#include <chrono>
#include <cstdlib>
#include <memory>

#include <nlohmann/json.hpp>

using json = nlohmann::json;

namespace
{
const char* const HYPHENS_54 = "------------------------------------------------------";

// How long one who lets go of the hot-plug callbacks waits for another doing
// the same; the library bounds each deregistration itself.
const int HOTPLUG_RELEASE_WAIT_S = 60;

bool FieldMatches(int wanted, int actual)
{
    return wanted == -1 || wanted == actual;
}

template <class Record>
bool RecordMatches(const Record& record, const hid_device_info* device)
{
    return FieldMatches(record.vid, device->vendor_id) && FieldMatches(record.pid, device->product_id)
        && FieldMatches(record.usage_page, device->usage_page)
        && FieldMatches(record.usage, device->usage)
        && FieldMatches(record.interface, device->interface_number)
        && FieldMatches(record.bus_type, static_cast<int>(device->bus_type));
}

std::string PathOf(const hid_device_info* device)
{
    return device->path ? device->path : "";
}

void LogDeviceLine(const hid_device_info* device)
{
    // The strings are converted only when the line is written.
    if(LogManager::Get()->GetLogLevel() < LL_DEBUG)
    {
        return;
    }
    std::unique_ptr<char, decltype(&free)> manufacturer(NarrowUTF16LowBytes(device->manufacturer_string), &free);
    std::unique_ptr<char, decltype(&free)> product(NarrowUTF16LowBytes(device->product_string), &free);
    LOG_DEBUG("[%s] %04X:%04X U=%04X P=0x%04X I=%d B=%d - %-25s - %s", DETECTIONMANAGER, device->vendor_id,
              device->product_id, device->usage, device->usage_page, device->interface_number,
              static_cast<int>(device->bus_type), manufacturer ? manufacturer.get() : "",
              product ? product.get() : "");
}

// The library's callback for one event kind; nothing may escape into the library.
template <hid_hotplug_event Event, void (DetectionManager::*Handler)(hid_device_info*)>
int HID_API_CALL HotplugCallback(hid_hotplug_callback_handle handle, hid_device_info* device, hid_hotplug_event event,
                                 void* user_data)
{
    if(event != Event || !device)
    {
        return 0;
    }
    DetectionManager* manager = user_data ? static_cast<DetectionManager*>(user_data) : DetectionManager::Get();
    // A callback let go of meanwhile ends here, and with it an enumeration.
    if(Event == HID_API_HOTPLUG_EVENT_DEVICE_ARRIVED && !manager->AdmitHIDArrival(handle))
    {
        return 1;
    }
    GuardedCall(Event == HID_API_HOTPLUG_EVENT_DEVICE_ARRIVED ? "HID arrival" : "HID removal",
                [&] { (manager->*Handler)(device); });
    return 0;
}

constexpr hid_hotplug_callback_fn HIDArrivalCallback =
    &HotplugCallback<HID_API_HOTPLUG_EVENT_DEVICE_ARRIVED, &DetectionManager::HandleHIDArrival>;
constexpr hid_hotplug_callback_fn HIDRemovalCallback =
    &HotplugCallback<HID_API_HOTPLUG_EVENT_DEVICE_LEFT, &DetectionManager::HandleHIDRemoval>;
}

/*---------------------------------------------------------*\
| Hot-plug registration                                     |
\*---------------------------------------------------------*/
void DetectionManager::UnregisterHIDHotplug()
{
    int arrival = 0;
    int removal = 0;
    {
        std::lock_guard<std::mutex> lock(hotplug_mutex);
        // A registration under way stops at its next device and lets go of
        // its own callback; its detector that runs is not waited for.
        hotplug_registering = std::thread::id();
        std::swap(arrival, hotplug_arrival_handle);
        std::swap(removal, hotplug_removal_handle);
        hotplug_releasing++;
    }
    // Each waits for its callback if it runs on the library's thread.
    if(arrival > 0)
    {
        hid_hotplug_deregister_callback(arrival);
    }
    if(removal > 0)
    {
        hid_hotplug_deregister_callback(removal);
    }
    std::unique_lock<std::mutex> lock(hotplug_mutex);
    hotplug_releasing--;
    hotplug_changed.notify_all();
    // Another caller's callbacks are gone too; its deregistration is bounded.
    hotplug_changed.wait_for(lock, std::chrono::seconds(HOTPLUG_RELEASE_WAIT_S),
                             [this] { return hotplug_releasing == 0; });
}

bool DetectionManager::KeepHIDHotplugHandle(int DetectionManager::*slot, hid_hotplug_callback_handle handle)
{
    bool kept = false;
    {
        std::lock_guard<std::mutex> lock(hotplug_mutex);
        hotplug_enumerating = false;
        kept                = hotplug_registering == std::this_thread::get_id();
        if(kept)
        {
            this->*slot = handle;
        }
    }
    hotplug_changed.notify_all();
    if(!kept && handle > 0)
    {
        // An arrival on the library's thread refuses a handle that was never stored.
        hid_hotplug_deregister_callback(handle);
    }
    return kept;
}

bool DetectionManager::AdmitHIDArrival(hid_hotplug_callback_handle handle)
{
    std::unique_lock<std::mutex> lock(hotplug_mutex);
    const std::thread::id registering = hotplug_registering;
    if(hotplug_enumerating && registering == std::this_thread::get_id())
    {
        // The registration's own enumeration.
        return true;
    }
    if(hotplug_enumerating && registering != std::thread::id())
    {
        // The library's thread, as the registration returns: its handle is
        // stored (or the registration let go of) at once.
        hotplug_changed.wait_for(lock, std::chrono::seconds(HOTPLUG_RELEASE_WAIT_S),
                                 [this] { return !hotplug_enumerating; });
    }
    return !hotplug_enumerating && handle > 0 && handle == hotplug_arrival_handle;
}

void DetectionManager::RegisterHIDHotplug()
{
    UnregisterHIDHotplug();
    {
        std::lock_guard<std::mutex> lock(hotplug_mutex);
        hotplug_registering = std::this_thread::get_id();
        hotplug_enumerating = true;
    }
    // Checked after the mark: an exit that gave up on the pass before it saw
    // the mark has left the flag set.
    if(PassAbandoned(this))
    {
        std::lock_guard<std::mutex> lock(hotplug_mutex);
        hotplug_registering = std::thread::id();
        hotplug_enumerating = false;
        return;
    }
    // The callbacks carry this manager, so a test's own manager gets its events.
    hid_hotplug_callback_handle handle = 0;
    hid_hotplug_register_callback(0, 0, HID_API_HOTPLUG_EVENT_DEVICE_ARRIVED, HID_API_HOTPLUG_ENUMERATE,
                                  HIDArrivalCallback, this, &handle);
    if(!KeepHIDHotplugHandle(&DetectionManager::hotplug_arrival_handle, handle))
    {
        return;
    }
    handle = 0;
    hid_hotplug_register_callback(0, 0, HID_API_HOTPLUG_EVENT_DEVICE_LEFT, 0, HIDRemovalCallback, this, &handle);
    if(KeepHIDHotplugHandle(&DetectionManager::hotplug_removal_handle, handle))
    {
        std::lock_guard<std::mutex> lock(hotplug_mutex);
        hotplug_registering = std::thread::id();
    }
}

/*---------------------------------------------------------*\
| Arrival and removal                                       |
\*---------------------------------------------------------*/
void DetectionManager::HandleHIDArrival(hid_device_info* device)
{
    json section = DetectorSection();
    LOG_INFO("[%s] HID device connected: [%04x:%04x - %s]", DETECTIONMANAGER, device->vendor_id, device->product_id,
             PathOf(device).c_str());
    RunHIDDetectors(device, section);
    RunHIDWrappedDetectors(default_hidapi_wrapper, device, section);
}

void DetectionManager::HandleHIDRemoval(hid_device_info* device)
{
    std::string path = PathOf(device);
    LOG_INFO("[%s] HID device disconnected: [%04x:%04x - %s]", DETECTIONMANAGER, device->vendor_id,
             device->product_id, path.c_str());

    std::vector<RGBController*> leaving;
    {
        std::lock_guard<std::mutex> lock(rgb_controllers_mutex);
        // A build still under way for this path registers nothing now.
        NoteHIDRemoval(this, path);
        for(RGBController* controller : rgb_controllers)
        {
            if(controller->device_path == path)
            {
                leaving.push_back(controller);
            }
        }
    }

    for(RGBController* controller : leaving)
    {
        // Out of the list first: whoever took it out is the one who frees it.
        if(!TakeController(controller))
        {
            continue;
        }
        LOG_INFO("[%s] Unregistering RGB controller %s", DETECTIONMANAGER, controller->GetName().c_str());
        // Waits for an update callback of the device that is running.
        controller->ClearUpdateCallbacks();
        // Consumers drop the device while this runs; only then is it freed.
        SignalUpdate(DETECTION_UPDATE_RGBCONTROLLER_UNREGISTERED);
        ReleaseController(controller);
    }
}

/*---------------------------------------------------------*\
| Matching                                                  |
\*---------------------------------------------------------*/
template <class Record, class Call>
void DetectionManager::RunHIDRecords(const std::vector<Record>& ordinary, const HIDDetectorIndex& index,
                                     const std::vector<Record>& wildcard, hid_device_info* device,
                                     const json& section, Call call)
{
    LogDeviceLine(device);
    SetDetectionString("");
    SignalUpdate(DETECTION_UPDATE_DETECTION_PROGRESS);
    if(ordinary.empty() && wildcard.empty())
    {
        return;
    }

    // An enabled ordinary record with the device's ids claims the device for
    // its vendor, even when its other fields do not match.
    bool        matched = false;
    std::string path    = PathOf(device);
    auto        visit   = [&](const Record& record, bool is_ordinary) {
        bool claimed = false;
        SetDetectionString(record.name);
        GuardedCall(record.name.c_str(), [&] {
            if(!IsDetectorEnabled(section, record.name))
            {
                return;
            }
            matched = matched || is_ordinary;
            if(!RecordMatches(record, device))
            {
                return;
            }
            SetDetectionString(record.name);
            SignalUpdate(DETECTION_UPDATE_DETECTION_PROGRESS);
            DetectedControllers found = call(record);
            RegisterDetected(found, path);
            claimed = !found.empty();
        });
        return claimed;
    };

    for(uint32_t i : index.Candidates(device->vendor_id, device->product_id))
    {
        if(visit(ordinary[i], true))
        {
            return;
        }
    }
    for(const Record& record : wildcard)
    {
        if(matched || visit(record, false))
        {
            return;
        }
    }
}

void DetectionManager::RunHIDDetectors(hid_device_info* device, const json& section)
{
    RunHIDRecords(hid_device_detectors, hid_index, hid_wildcard_device_detectors, device, section,
                  [&](const HIDDetectorRecord& record) { return record.function(device, record.name); });
}

void DetectionManager::RunHIDWrappedDetectors(hidapi_wrapper wrapper, hid_device_info* device, const json& section)
{
    RunHIDRecords(hid_wrapped_device_detectors, hid_wrapped_index, hid_wrapped_wildcard_device_detectors, device,
                  section,
                  [&](const HIDWrappedDetectorRecord& record) { return record.function(wrapper, device, record.name); });
}

/*---------------------------------------------------------*\
| Safe mode: one enumeration per ordinary record            |
\*---------------------------------------------------------*/
void DetectionManager::DetectHIDDevicesSafeMode(const json& section)
{
    LOG_INFO("%s", HYPHENS_54);
    LOG_INFO("%s", "|               Detecting HID devices                |");
    LOG_INFO("%s", "|                  with safe mode                    |");
    LOG_INFO("%s", HYPHENS_54);

    uint32_t offset = i2c_device_detector_count + i2c_dimm_detector_count + i2c_pci_detector_count;
    for(size_t i = 0; i < hid_device_detectors.size(); i++)
    {
        const HIDDetectorRecord& record = hid_device_detectors[i];
        LOG_VERBOSE("[%s] Trying to run detector for [%s] (for %04x:%04x)", DETECTIONMANAGER, record.name.c_str(),
                    record.vid, record.pid);

        // -1 asks for any id; ids outside 16 bits cannot match a device.
        auto filter = [](int id) { return static_cast<unsigned short>(id < 0 ? 0 : id); };
        std::unique_ptr<hid_device_info, decltype(&hid_free_enumeration)> list(
            hid_enumerate(filter(record.vid), filter(record.pid)), &hid_free_enumeration);

        for(hid_device_info* device = list.get(); device; device = device->next)
        {
            if(RecordMatches(record, device))
            {
                RunDetectorStep(record.name, section,
                                [&] { RegisterDetected(record.function(device, record.name), ""); });
            }
            SetProgress(offset, static_cast<uint32_t>(i));
        }
    }
}
