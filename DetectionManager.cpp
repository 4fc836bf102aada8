#include "DetectionManager.h"

#include <chrono>
#include <thread>

#include "Clock.h"
#include "DetectionManagerInternal.h"
#include "LogManager.h"
#include "RGBController.h"
#include "SettingsManager.h"
#include "i2c_smbus.h"

#include <algorithm>
#include <exception>
#include <set>
#include <shared_mutex>

const hidapi_wrapper default_hidapi_wrapper = {
    nullptr,
    &::hid_send_feature_report,
    &::hid_get_feature_report,
    &::hid_write,
    &::hid_get_input_report,
    &::hid_get_serial_number_string,
    &::hid_open_path,
    &::hid_enumerate,
    &::hid_free_enumeration,
    &::hid_close,
    &::hid_error,
    &::hid_hotplug_register_callback,
    &::hid_hotplug_deregister_callback,
};

namespace
{
// Constructed on first use, like the manager itself: registrars run before
// main in an order nobody controls.
std::atomic<DetectionManager*>& CurrentInstance()
{
    static std::atomic<DetectionManager*> current{nullptr};
    return current;
}

// Longest a rescan or clean-up polls for a running pass before it says so.
constexpr unsigned int PASS_WAIT_LIMIT_MS = 60000;
constexpr unsigned int PASS_POLL_MS       = 10;

void DeleteControllers(std::vector<RGBController*>& controllers)
{
    for(RGBController* controller : controllers)
    {
        delete controller;
    }
    controllers.clear();
}
}

/*---------------------------------------------------------*\
| Instance                                                  |
\*---------------------------------------------------------*/
DetectionManager* DetectionManager::Get()
{
    DetectionManager* current = CurrentInstance().load();
    if(current)
    {
        return current;
    }
    // Never destroyed: devices and the HID library stay up until the process ends.
    static DetectionManager* process_instance = new DetectionManager();
    current = CurrentInstance().load();
    return current ? current : process_instance;
}

DetectionManager::DetectionManager()
{
    previous_instance = CurrentInstance().exchange(this);
    worker_thread     = std::thread(&DetectionManager::WorkerLoop, this);
    worker_id         = worker_thread.get_id();
}

DetectionManager::~DetectionManager()
{
    // The worker finishes the job it runs (a pass may still register hot-plug
    // callbacks), then shuts the HID library down.
    ScheduleCoroutine([this] { ExitHIDInterface(); });
    {
        std::lock_guard<std::mutex> lock(worker_mutex);
        worker_running = false;
    }
    worker_wakeup.notify_all();
    if(worker_thread.joinable())
    {
        worker_thread.join();
    }

    DetectionManager* self = this;
    CurrentInstance().compare_exchange_strong(self, previous_instance);

    // Whoever registered callbacks may already be gone.
    {
        std::lock_guard<std::recursive_mutex> lock(detection_callback_mutex);
        detection_callbacks.clear();
        detection_callback_args.clear();
    }
    ReleaseEverything();
}

void DetectionManager::SetSettingsManager(SettingsManagerInterface* settings)
{
    std::lock_guard<std::mutex> lock(dependencies_mutex);
    settings_manager = settings;
}

SettingsManagerInterface* DetectionManager::GetSettingsManager()
{
    std::lock_guard<std::mutex> lock(dependencies_mutex);
    return settings_manager;
}

void DetectionManager::SetProfileHooks(DetectionProfileHooks hooks)
{
    std::lock_guard<std::mutex> lock(dependencies_mutex);
    profile_hooks = std::move(hooks);
}

nlohmann::json DetectionManager::DetectorSection()
{
    SettingsManagerInterface* settings;
    {
        std::lock_guard<std::mutex> lock(dependencies_mutex);
        settings = settings_manager;
    }
    if(!settings)
    {
        return nlohmann::json::object();
    }
    return settings->GetSettings("Detectors");
}

/*---------------------------------------------------------*\
| Detector registration                                     |
\*---------------------------------------------------------*/
void HIDDetectorIndex::Add(int vid, int pid, uint32_t index)
{
    // A record without a vendor id is never considered on an arrival.
    if(vid < 0 || vid > 0xFFFF || pid < -1 || pid > 0xFFFF)
    {
        return;
    }
    if(pid == -1)
    {
        by_vid[static_cast<uint32_t>(vid)].push_back(index);
        return;
    }
    by_vid_pid[(static_cast<uint32_t>(vid) << 16) | static_cast<uint32_t>(pid)].push_back(index);
}

std::vector<uint32_t> HIDDetectorIndex::Candidates(uint16_t vid, uint16_t pid) const
{
    static const std::vector<uint32_t> none;
    auto exact      = by_vid_pid.find((static_cast<uint32_t>(vid) << 16) | pid);
    auto any_pid    = by_vid.find(vid);
    const auto& a   = exact == by_vid_pid.end() ? none : exact->second;
    const auto& b   = any_pid == by_vid.end() ? none : any_pid->second;
    std::vector<uint32_t> merged;
    merged.reserve(a.size() + b.size());
    std::merge(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(merged));
    return merged;
}

template <class Record>
void DetectionManager::AddHIDRecord(Record record, std::vector<Record>& ordinary, std::vector<Record>& wildcard,
                                    HIDDetectorIndex& index)
{
    if(record.vid == -1 && record.pid == -1)
    {
        wildcard.push_back(std::move(record));
        return;
    }
    index.Add(record.vid, record.pid, static_cast<uint32_t>(ordinary.size()));
    ordinary.push_back(std::move(record));
}

void DetectionManager::RegisterHIDDeviceDetector(std::string name, HIDDeviceDetectorFunction detector, int vid,
                                                 int pid, int interface, int usage_page, int usage,
                                                 bool default_enabled, int bus_type)
{
    AddHIDRecord(HIDDetectorRecord{std::move(name), vid, pid, interface, usage_page, usage, bus_type,
                                   default_enabled, std::move(detector)},
                 hid_device_detectors, hid_wildcard_device_detectors, hid_index);
}

void DetectionManager::RegisterHIDWrappedDeviceDetector(std::string name, HIDWrappedDeviceDetectorFunction detector,
                                                        int vid, int pid, int interface, int usage_page, int usage,
                                                        bool default_enabled, int bus_type)
{
    AddHIDRecord(HIDWrappedDetectorRecord{std::move(name), vid, pid, interface, usage_page, usage, bus_type,
                                          default_enabled, std::move(detector)},
                 hid_wrapped_device_detectors, hid_wrapped_wildcard_device_detectors, hid_wrapped_index);
}

void DetectionManager::RegisterI2CPCIDeviceDetector(std::string name, I2CPCIDeviceDetectorFunction detector,
                                                    uint16_t pci_vendor, uint16_t pci_device,
                                                    uint16_t pci_subsystem_vendor, uint16_t pci_subsystem_device,
                                                    uint8_t i2c_address, bool default_enabled)
{
    i2c_pci_device_detectors.push_back({std::move(name), std::move(detector), pci_vendor, pci_device,
                                        pci_subsystem_vendor, pci_subsystem_device, i2c_address, default_enabled});
}

void DetectionManager::RegisterI2CDeviceDetector(std::string name, I2CDeviceDetectorFunction detector,
                                                 bool default_enabled)
{
    i2c_device_detector_strings.push_back(std::move(name));
    i2c_device_detectors.push_back(std::move(detector));
    i2c_device_detector_enabled.push_back(default_enabled);
}

void DetectionManager::RegisterI2CDIMMDeviceDetector(std::string name, I2CDIMMDeviceDetectorFunction detector,
                                                     uint16_t jedec_id, uint8_t dimm_type, bool default_enabled)
{
    i2c_dimm_device_detectors.push_back({std::move(name), std::move(detector), jedec_id, dimm_type, default_enabled});
}

void DetectionManager::RegisterSerialDeviceDetector(std::string name, SerialDeviceDetectorFunction detector,
                                                    uint16_t usb_vid, uint16_t usb_pid, bool default_enabled)
{
    serial_device_detectors.push_back({std::move(name), std::move(detector), usb_vid, usb_pid, default_enabled});
}

void DetectionManager::RegisterCompanionSerialPort(std::string name, uint16_t usb_vid, uint16_t usb_pid)
{
    companion_serial_ports.push_back({std::move(name), usb_vid, usb_pid});
}

std::vector<std::pair<uint16_t, uint16_t>> DetectionManager::GetUsbSerialIds()
{
    std::set<std::pair<uint16_t, uint16_t>> ids;
    for(const SerialDetectorRecord& record : serial_device_detectors)
    {
        ids.insert({record.usb_vid, record.usb_pid});
    }
    for(const CompanionSerialPortRecord& record : companion_serial_ports)
    {
        ids.insert({record.usb_vid, record.usb_pid});
    }
    return std::vector<std::pair<uint16_t, uint16_t>>(ids.begin(), ids.end());
}

void DetectionManager::RegisterDeviceDetector(std::string name, DeviceDetectorFunction detector, bool default_enabled)
{
    AddPlainDetector(std::move(name), std::move(detector), default_enabled, false);
}

bool DetectionManager::RegisterDeviceDetectorOnce(std::string name, DeviceDetectorFunction detector,
                                                  bool default_enabled)
{
    return AddPlainDetector(std::move(name), std::move(detector), default_enabled, true);
}

bool DetectionManager::AddPlainDetector(std::string name, DeviceDetectorFunction detector, bool default_enabled,
                                        bool unique)
{
    std::lock_guard<std::mutex> lock(device_detectors_mutex);
    if(unique &&
       std::find(device_detector_strings.begin(), device_detector_strings.end(), name) != device_detector_strings.end())
    {
        return false;
    }
    device_detector_strings.push_back(std::move(name));
    device_detectors.push_back(std::move(detector));
    device_detector_enabled.push_back(default_enabled);
    return true;
}

bool DetectionManager::PlainDetectorAt(size_t i, std::string& name, DeviceDetectorFunction& detector)
{
    std::lock_guard<std::mutex> lock(device_detectors_mutex);
    if(i >= device_detectors.size())
    {
        return false;
    }
    name     = device_detector_strings[i];
    detector = device_detectors[i];
    return true;
}

void DetectionManager::RegisterI2CBusDetector(I2CBusDetectorFunction detector)
{
    i2c_bus_detectors.push_back(std::move(detector));
}

void DetectionManager::RegisterDynamicDetector(std::string name, DynamicDetectorFunction detector)
{
    dynamic_detector_strings.push_back(std::move(name));
    dynamic_detectors.push_back(std::move(detector));
}

void DetectionManager::RegisterPreDetectionHook(PreDetectionHookFunction hook)
{
    // Detectors may add hooks while a pass runs.
    std::lock_guard<std::mutex> lock(hooks_mutex);
    pre_detection_hooks.push_back(std::move(hook));
}

/*---------------------------------------------------------*\
| Buses and device objects                                  |
\*---------------------------------------------------------*/
void DetectionManager::RegisterI2CBus(i2c_smbus_interface* bus)
{
    if(!bus)
    {
        return;
    }
    LOG_INFO("[%s] Registering I2C interface: %s Device %04X:%04X Subsystem: %04X:%04X", DETECTIONMANAGER,
             BusName(bus).c_str(), bus->pci_vendor, bus->pci_device, bus->pci_subsystem_vendor,
             bus->pci_subsystem_device);
    {
        std::lock_guard<std::mutex> lock(i2c_buses_mutex);
        i2c_buses.push_back(bus);
    }
    SignalUpdate(DETECTION_UPDATE_I2C_BUS_REGISTERED);
}

void DetectionManager::RegisterRGBController(RGBController* controller, const std::string& path)
{
    if(!controller)
    {
        return;
    }
    LOG_INFO("[%s] Registering RGB controller %s", DETECTIONMANAGER, controller->GetName().c_str());
    if(!path.empty())
    {
        controller->device_path = path;
    }
    {
        std::unique_lock<std::shared_mutex> lock(controller->access_mutex);
        controller->flags = (controller->flags | CONTROLLER_FLAG_LOCAL) & ~static_cast<uint32_t>(CONTROLLER_FLAG_REMOTE);
    }

    DetectionProfileHooks hooks;
    {
        std::lock_guard<std::mutex> lock(dependencies_mutex);
        hooks = profile_hooks;
    }
    if(hooks.apply_configuration)
    {
        hooks.apply_configuration(controller);
    }
    if(hooks.apply_active_profile)
    {
        hooks.apply_active_profile(controller);
    }

    {
        std::lock_guard<std::mutex> lock(rgb_controllers_mutex);
        rgb_controllers.push_back(controller);
    }
    SignalUpdate(DETECTION_UPDATE_RGBCONTROLLER_REGISTERED);
}

bool DetectionManager::TakeController(RGBController* controller)
{
    std::lock_guard<std::mutex> lock(rgb_controllers_mutex);
    auto it = std::find(rgb_controllers.begin(), rgb_controllers.end(), controller);
    if(it == rgb_controllers.end())
    {
        return false;
    }
    rgb_controllers.erase(it);
    return true;
}

/*---------------------------------------------------------*\
| Callbacks                                                 |
\*---------------------------------------------------------*/
void DetectionManager::RegisterDetectionCallback(DetectionManagerCallback callback, void* arg)
{
    bool   found = false;
    size_t count = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(detection_callback_mutex);
        for(size_t i = 0; i < detection_callbacks.size(); i++)
        {
            found = found || (detection_callbacks[i] == callback && detection_callback_args[i] == arg);
        }
        if(!found)
        {
            detection_callbacks.push_back(callback);
            detection_callback_args.push_back(arg);
        }
        count = detection_callbacks.size();
    }
    if(found)
    {
        LOG_TRACE("[%s] Tried to register an already registered detection callback, skipping.  Total callbacks registered: %d",
                  DETECTIONMANAGER, static_cast<int>(count));
        return;
    }
    LOG_TRACE("[%s] Registered detection callback.  Total callbacks registered: %d", DETECTIONMANAGER,
              static_cast<int>(count));
}

void DetectionManager::SignalUpdate(unsigned int update_code)
{
    {
        std::lock_guard<std::recursive_mutex> lock(detection_callback_mutex);
        std::vector<DetectionManagerCallback> callbacks = detection_callbacks;
        std::vector<void*>                    args      = detection_callback_args;
        for(size_t i = 0; i < callbacks.size(); i++)
        {
            callbacks[i](args[i], update_code);
        }
    }
    LOG_TRACE("[%s] Update signalled: %d.", DETECTIONMANAGER, static_cast<int>(update_code));
}

/*---------------------------------------------------------*\
| Accessors                                                 |
\*---------------------------------------------------------*/
std::vector<i2c_smbus_interface*>& DetectionManager::GetI2CBuses() { return i2c_buses; }

void DetectionManager::VisitI2CBuses(const std::function<void(i2c_smbus_interface*)>& fn)
{
    std::lock_guard<std::mutex> lock(i2c_buses_mutex);
    for(i2c_smbus_interface* bus : i2c_buses)
    {
        fn(bus);
    }
}
std::vector<RGBController*>&       DetectionManager::GetRGBControllers() { return rgb_controllers; }
void                               DetectionManager::LockRGBControllers() { rgb_controllers_mutex.lock(); }
void                               DetectionManager::UnlockRGBControllers() { rgb_controllers_mutex.unlock(); }
int                                DetectionManager::GetDetectionPercent() { return detection_percent.load(); }

std::string DetectionManager::GetDetectionString()
{
    std::lock_guard<std::mutex> lock(detection_string_mutex);
    return detection_string;
}

void DetectionManager::SetDetectionString(const std::string& text)
{
    std::lock_guard<std::mutex> lock(detection_string_mutex);
    detection_string = text;
}

/*---------------------------------------------------------*\
| Worker                                                    |
\*---------------------------------------------------------*/
bool DetectionManager::OnWorkerThread() const
{
    return std::this_thread::get_id() == worker_id;
}

void DetectionManager::WorkerLoop()
{
    std::unique_lock<std::mutex> lock(worker_mutex);
    for(;;)
    {
        if(scheduled_job)
        {
            std::function<void()> job = std::move(scheduled_job);
            scheduled_job             = nullptr;
            try
            {
                job();
            }
            catch(const std::exception& e)
            {
                LOG_ERROR("[%s] Unhandled exception in coroutine; e.what(): %s", DETECTIONMANAGER, e.what());
            }
            catch(...)
            {
                LOG_ERROR("[%s] Unhandled exception in coroutine", DETECTIONMANAGER);
            }
            continue;
        }
        if(!worker_running)
        {
            break;
        }
        // Idle until a job or the stop: the destructor always wakes us.
        worker_wakeup.wait(lock, [this] { return static_cast<bool>(scheduled_job) || !worker_running; });
    }
}

void DetectionManager::ScheduleCoroutine(std::function<void()> job)
{
    if(OnWorkerThread())
    {
        job();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(worker_mutex);
        if(scheduled_job)
        {
            LOG_WARNING("[%s] Detection coroutine: assigned a new coroutine when one was already scheduled - probably two rescan events sent at once",
                        DETECTIONMANAGER);
        }
        scheduled_job = std::move(job);
    }
    worker_wakeup.notify_all();
}

void DetectionManager::ExitHIDInterface()
{
    int result = hid_exit();
    LOG_DEBUG("[%s] Exiting HID interface: %s", DETECTIONMANAGER, result == 0 ? "Success" : "Failed");
}

/*---------------------------------------------------------*\
| Rescan, clean-up and waits                                |
\*---------------------------------------------------------*/
void DetectionManager::RunHooks()
{
    std::vector<PreDetectionHookFunction> hooks;
    {
        std::lock_guard<std::mutex> lock(hooks_mutex);
        hooks = pre_detection_hooks;
    }
    for(const PreDetectionHookFunction& hook : hooks)
    {
        GuardedCall("pre-detection hook", hook);
    }
}

void DetectionManager::RunDynamicDetectors()
{
    if(dynamic_detectors_processed)
    {
        return;
    }
    // Dynamic detectors may register further ones: index, do not iterate.
    for(size_t i = 0; i < dynamic_detectors.size(); i++)
    {
        DynamicDetectorFunction detector = dynamic_detectors[i];
        GuardedCall(dynamic_detector_strings[i].c_str(), detector);
    }
    dynamic_detectors_processed = true;
}

void DetectionManager::BeginDetection()
{
    // Only one caller gets past here until the pass it queued has ended.
    bool expected = false;
    if(!detection_running.compare_exchange_strong(expected, true))
    {
        return;
    }
    // Until the pass is queued, any way out clears the flag again.
    ScopeExit release_flag([this] { detection_running = false; });

    RunHooks();
    RunDynamicDetectors();

    LOG_TRACE("[%s] Signaling detection start", DETECTIONMANAGER);
    SignalUpdate(DETECTION_UPDATE_DETECTION_STARTED);

    GuardedCall("detector settings", [this] { UpdateDetectorSettings(); });

    WaitForPass(false);
    ReleaseEverything();

    ScheduleCoroutine([this] { DetectDevices(); });
    release_flag.Dismiss();
}

void DetectionManager::Cleanup()
{
    LOG_INFO("[%s] Cleaning up detected devices", DETECTIONMANAGER);
    RunHooks();
    UnregisterAll();
}

void DetectionManager::WaitForPass(bool poll_running_flag)
{
    // The worker itself would wait for its own pass.
    if(OnWorkerThread())
    {
        return;
    }
    if(poll_running_flag)
    {
        // Real time: callers free what the pass uses once this returns, so a
        // test's fake clock must not cut the wait short.
        const auto   start     = std::chrono::steady_clock::now();
        unsigned int waited_ms = 0;
        while(detection_running && waited_ms < PASS_WAIT_LIMIT_MS)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(PASS_POLL_MS));
            waited_ms = static_cast<unsigned int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                      std::chrono::steady_clock::now() - start)
                                                      .count());
        }
        if(detection_running)
        {
            LOG_WARNING("[%s] Gave up waiting for detection after %u ms", DETECTIONMANAGER, waited_ms);
        }
    }
    std::lock_guard<std::mutex> lock(detection_mutex);
}

void DetectionManager::WaitForDetection()
{
    WaitForPass(true);
}

void DetectionManager::UnregisterAll()
{
    WaitForPass(true);
    ReleaseEverything();
}

void DetectionManager::ReleaseEverything()
{
    UnregisterHIDHotplug();

    std::vector<RGBController*> controllers;
    {
        std::lock_guard<std::mutex> lock(rgb_controllers_mutex);
        controllers.swap(rgb_controllers);
    }
    SignalUpdate(DETECTION_UPDATE_RGBCONTROLLERS_CLEARED);
    DeleteControllers(controllers);

    std::vector<i2c_smbus_interface*> buses;
    {
        std::lock_guard<std::mutex> lock(i2c_buses_mutex);
        buses.swap(i2c_buses);
    }
    for(i2c_smbus_interface* bus : buses)
    {
        delete bus;
    }
}
