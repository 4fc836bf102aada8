#include "DetectionManager.h"

#include "ControllerRelease.h"

#include <chrono>
#include <thread>

#include "Clock.h"
#include "DetectionManagerInternal.h"
#include "LogManager.h"
#include "RGBController.h"
#include "SettingsManager.h"
#include "StringUtils.h"
#include "i2c_smbus.h"

#include "DetectionManagerWaits.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <map>
#include <memory>
#include <set>
#include <shared_mutex>
#include <unordered_map>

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

// How often a wait for a pass also looks at its caller's stop condition.
constexpr unsigned int PASS_POLL_MS = 10;

// Off every list already: readers may still hold them, so they are handed
// over rather than deleted.
void DeleteControllers(std::vector<RGBController*>& controllers)
{
    ReleaseControllers(std::move(controllers));
    controllers.clear();
}

// What the waits and late registrations need beside the manager's members.
struct PassState
{
    // Under `mutex`; `cv` is notified when a pass ends.
    std::mutex              mutex;
    std::condition_variable cv;
    uint64_t                generation          = 0;    // rescans that queued a pass
    uint64_t                given_up_generation = 0;    // the last pass a wait gave up on
    bool                    closing             = false;
    unsigned int            wait_limit_ms       = 60000;
    // Set under rgb_controllers_mutex (and `mutex`) when the devices were
    // released under a running pass; cleared when that pass ends.
    std::atomic<bool>       abandoned{false};
    // Set by StopDetection, cleared when the next pass is queued.
    std::atomic<bool>       stop_requested{false};
    // From detection complete to the end of the pass; a rescan asked for
    // meanwhile runs after it.
    bool                    complete_signalled  = false;
    bool                    rescan_after_pass   = false;
    // Removals per HID path, under rgb_controllers_mutex.
    std::unordered_map<std::string, uint64_t> hid_removals;
};

std::mutex& StatesMutex()
{
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

// Never destroyed: threads of the process-wide manager may use it at exit.
std::map<const DetectionManager*, std::shared_ptr<PassState>>& States()
{
    static auto* states = new std::map<const DetectionManager*, std::shared_ptr<PassState>>;
    return *states;
}

PassState& StateOf(const DetectionManager* manager)
{
    std::lock_guard<std::mutex> lock(StatesMutex());
    std::shared_ptr<PassState>& state = States()[manager];
    if(!state)
    {
        state = std::make_shared<PassState>();
    }
    return *state;
}

void DropState(const DetectionManager* manager)
{
    std::lock_guard<std::mutex> lock(StatesMutex());
    States().erase(manager);
}

bool OnWorkerOf(const DetectionManager* manager)
{
    return std::this_thread::get_id() == manager->worker_thread.get_id();
}

// A condition a late registration adds, read under rgb_controllers_mutex.
thread_local const std::function<bool()>* registration_veto = nullptr;

// Waits, bounded, for the running pass to end; true when none runs.
bool WaitPass(DetectionManager* manager, const std::function<bool()>& stop)
{
    // The worker itself would wait for its own pass.
    if(OnWorkerOf(manager))
    {
        return true;
    }
    PassState& state = StateOf(manager);
    // Real time: a test's fake clock must not cut the wait short.
    const auto                   start     = std::chrono::steady_clock::now();
    unsigned int                 waited_ms = 0;
    std::unique_lock<std::mutex> lock(state.mutex);
    if(manager->detection_running && (state.given_up_generation == state.generation || state.stop_requested))
    {
        // Already given up on: waiting again would only stall the caller.
        return false;
    }
    while(manager->detection_running)
    {
        if((stop && stop()) || state.stop_requested)
        {
            return false;
        }
        if(waited_ms >= state.wait_limit_ms)
        {
            state.given_up_generation = state.generation;
            lock.unlock();
            LOG_WARNING("[%s] Gave up waiting for detection after %u ms", DETECTIONMANAGER, waited_ms);
            return false;
        }
        state.cv.wait_for(lock, std::chrono::milliseconds(PASS_POLL_MS));
        waited_ms = static_cast<unsigned int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    }
    return true;
}
}

bool PassAbandoned(const DetectionManager* manager)
{
    return OnWorkerOf(manager) && StateOf(manager).abandoned;
}

void EndPass(DetectionManager* manager, const std::function<void()>& release_left)
{
    PassState& state     = StateOf(manager);
    bool       abandoned = false;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        abandoned                = state.abandoned;
        state.complete_signalled = false;
        if(!abandoned)
        {
            manager->detection_running = false;
        }
    }
    if(abandoned)
    {
        // Whoever gave up on this pass left its callbacks and buses to it.
        LOG_INFO("[%s] Detection ended after it was given up; releasing what it left", DETECTIONMANAGER);
        release_left();
        std::vector<i2c_smbus_interface*> buses;
        {
            std::lock_guard<std::mutex> lock(manager->i2c_buses_mutex);
            buses.swap(manager->i2c_buses);
        }
        for(i2c_smbus_interface* bus : buses)
        {
            delete bus;
        }
        std::lock_guard<std::mutex> state_lock(state.mutex);
        {
            std::lock_guard<std::mutex> list_lock(manager->rgb_controllers_mutex);
            state.abandoned = false;
        }
        manager->detection_running = false;
    }
    state.cv.notify_all();
}

void NoteDetectionComplete(DetectionManager* manager)
{
    PassState&                  state = StateOf(manager);
    std::lock_guard<std::mutex> lock(state.mutex);
    state.complete_signalled = true;
}

// The rescan a caller asked for as the pass ended, unless the program ends.
static bool TakeRescanAfterPass(DetectionManager* manager)
{
    PassState&                  state = StateOf(manager);
    std::lock_guard<std::mutex> lock(state.mutex);
    bool                        owed  = state.rescan_after_pass && !manager->detection_running;
    if(owed)
    {
        state.rescan_after_pass = false;
    }
    return owed && !state.closing && !state.stop_requested;
}

void NoteHIDRemoval(DetectionManager* manager, const std::string& path)
{
    StateOf(manager).hid_removals[path]++;
}

bool WaitForDetectionUnless(DetectionManager* manager, const std::function<bool()>& stop)
{
    return WaitPass(manager, stop);
}

void StopDetection(DetectionManager* manager)
{
    PassState& state   = StateOf(manager);
    bool       running = false;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.stop_requested = true;
        running              = manager->detection_running;
        if(running)
        {
            state.given_up_generation = state.generation;
        }
    }
    state.cv.notify_all();
    if(running)
    {
        LOG_INFO("[%s] Detection stopped: the running pass is no longer waited for", DETECTIONMANAGER);
    }
}

bool DetectionStopRequested(DetectionManager* manager)
{
    const PassState& state = StateOf(manager);
    return state.stop_requested || state.abandoned;
}

void GiveUpOnDetection(DetectionManager* manager)
{
    PassState& state = StateOf(manager);
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if(!manager->detection_running || state.given_up_generation == state.generation)
        {
            return;
        }
    }
    StopDetection(manager);
    LOG_WARNING("[%s] Gave up waiting for detection: the program ends", DETECTIONMANAGER);
}

void SetDetectionWaitLimitMs(DetectionManager* manager, unsigned int limit_ms)
{
    PassState&                  state = StateOf(manager);
    std::lock_guard<std::mutex> lock(state.mutex);
    state.wait_limit_ms = limit_ms;
}

uint64_t HIDRemovalCount(DetectionManager* manager, const std::string& path)
{
    PassState&                  state = StateOf(manager);
    std::lock_guard<std::mutex> lock(manager->rgb_controllers_mutex);
    auto                        it = state.hid_removals.find(path);
    return it == state.hid_removals.end() ? 0 : it->second;
}

bool RegisterRGBControllerUnlessRemoved(DetectionManager* manager, RGBController* controller, const std::string& path,
                                        uint64_t removals)
{
    PassState& state   = StateOf(manager);
    bool       vetoed  = false;
    // Read under the list lock: a removal either comes first and stops this,
    // or finds the device in the list and takes it out.
    std::function<bool()> veto = [&] {
        auto it = state.hid_removals.find(path);
        vetoed  = vetoed || (it != state.hid_removals.end() && it->second != removals);
        return vetoed;
    };
    registration_veto = &veto;
    ScopeExit clear([] { registration_veto = nullptr; });
    manager->RegisterRGBController(controller, path);
    return !vetoed && controller != nullptr;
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
    DropState(this);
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
    PassState& state  = StateOf(this);
    auto       unless = [&] {
        return (OnWorkerThread() && state.abandoned) || (registration_veto && (*registration_veto)());
    };
    auto drop = [&] {
        LOG_INFO("[%s] Dropping RGB controller %s: what it was found for is gone", DETECTIONMANAGER,
                 controller->GetName().c_str());
        delete controller;
    };
    {
        // Nothing is sent to a device that is dropped anyway.
        std::unique_lock<std::mutex> lock(rgb_controllers_mutex);
        if(unless())
        {
            lock.unlock();
            drop();
            return;
        }
    }
    LOG_INFO("[%s] Registering RGB controller %s", DETECTIONMANAGER, LoggedValue(controller->GetName()).c_str());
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
        std::unique_lock<std::mutex> lock(rgb_controllers_mutex);
        if(unless())
        {
            lock.unlock();
            drop();
            return;
        }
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
            if(!scheduled_job && worker_running && TakeRescanAfterPass(this))
            {
                scheduled_job = [this] { BeginDetection(); };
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
    PassState& state = StateOf(this);
    {
        // Only one caller gets past here until the pass it queued has ended,
        // and none while a clean-up runs.
        std::lock_guard<std::mutex> lock(state.mutex);
        if(detection_running && state.complete_signalled && !state.closing)
        {
            // The pass has signalled its end but still runs: the rescan follows it.
            if(!state.rescan_after_pass)
            {
                LOG_INFO("[%s] Rescan asked for as detection ends: it starts when this pass is over", DETECTIONMANAGER);
            }
            state.rescan_after_pass = true;
            return;
        }
        if(detection_running || state.closing)
        {
            return;
        }
        detection_running = true;
        state.generation++;
        state.stop_requested = false;
        // A rescan queued as the last pass ended is served by this one.
        state.rescan_after_pass = false;
    }
    // Until the pass is queued, any way out ends it again.
    ScopeExit release_flag([this] { EndPass(this, [this] { UnregisterHIDHotplug(); }); });

    RunHooks();
    RunDynamicDetectors();

    LOG_TRACE("[%s] Signaling detection start", DETECTIONMANAGER);
    SignalUpdate(DETECTION_UPDATE_DETECTION_STARTED);

    GuardedCall("detector settings", [this] { UpdateDetectorSettings(); });

    // The running flag is ours, so no pass runs: the last one ended before
    // it cleared the flag.
    ReleaseEverything();

    {
        std::lock_guard<std::mutex> lock(state.mutex);
        // A stop that came while this rescan was set up ends it too.
        if(state.closing || state.stop_requested)
        {
            LOG_INFO("[%s] Not starting detection while cleaning up", DETECTIONMANAGER);
            return;
        }
        // A wait that gave up on this rescan before its pass began left
        // nothing to the pass: everything was released just now.
        std::lock_guard<std::mutex> list_lock(rgb_controllers_mutex);
        state.abandoned = false;
    }
    ScheduleCoroutine([this] { DetectDevices(); });
    release_flag.Dismiss();
}

std::size_t DetectionManager::TakeListedEntries(const std::string& list, std::size_t wanted,
                                                const std::function<ListedPlan()>& plan, std::size_t& total)
{
    std::lock_guard<std::mutex> lock(listed_entries_mutex);
    if(!listed_planned)
    {
        listed_plan    = plan();
        listed_planned = true;
    }
    listed_plan.parts.erase(list);
    std::size_t kept = 0;
    for(const auto& [other, part] : listed_plan.parts)
    {
        kept += part;
    }
    total                   = listed_plan.total;
    const std::size_t spare = total - std::min(total, listed_entries_taken + kept);
    const std::size_t granted = std::min(wanted, spare);
    listed_entries_taken += granted;
    return granted;
}

void DetectionManager::Cleanup()
{
    LOG_INFO("[%s] Cleaning up detected devices", DETECTIONMANAGER);
    PassState& state = StateOf(this);
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.closing = true;
    }
    // An exit does not wait for a pass: what it still finds is dropped.
    StopDetection(this);
    ScopeExit reopen([&] {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.closing = false;
    });
    RunHooks();
    UnregisterAll();
}

void DetectionManager::WaitForPass(bool)
{
    WaitPass(this, nullptr);
}

void DetectionManager::WaitForDetection()
{
    WaitPass(this, nullptr);
}

void DetectionManager::UnregisterAll()
{
    if(WaitPass(this, nullptr))
    {
        ReleaseEverything();
        return;
    }

    // Given up on a pass that still runs: its devices go now, its buses stay
    // with it until it ends, and what it still finds is dropped.
    PassState&                  state = StateOf(this);
    std::vector<RGBController*> controllers;
    bool                        still_running = false;
    {
        std::lock_guard<std::mutex> state_lock(state.mutex);
        // A pass that ended meanwhile leaves everything free.
        still_running = detection_running;
        if(still_running)
        {
            std::lock_guard<std::mutex> list_lock(rgb_controllers_mutex);
            state.abandoned = true;
            controllers.swap(rgb_controllers);
        }
    }
    if(!still_running)
    {
        ReleaseEverything();
        return;
    }
    LOG_WARNING("[%s] Detection still runs: its buses stay until it ends, and what it still finds is dropped",
                DETECTIONMANAGER);
    UnregisterHIDHotplug();
    SignalUpdate(DETECTION_UPDATE_RGBCONTROLLERS_CLEARED);
    DeleteControllers(controllers);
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
