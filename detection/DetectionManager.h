#pragma once

// The registry of every detector and the owner of everything detection finds.
// Device families include this header for the registrars; keep heavy headers
// (Qt, the full JSON library) out of it.

#include "hid/hidapi_hotplug.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

class RGBController;
class SPDWrapper;
class SettingsManagerInterface;
class i2c_smbus_interface;
struct SerialDeviceInfo;

/*---------------------------------------------------------*\
| The HID library as wrapped HID detectors see it. A null   |
| handle means the library the program links against.       |
\*---------------------------------------------------------*/
struct hidapi_wrapper
{
    void*                                        dyn_handle;
    decltype(&::hid_send_feature_report)         hid_send_feature_report;
    decltype(&::hid_get_feature_report)          hid_get_feature_report;
    decltype(&::hid_write)                       hid_write;
    decltype(&::hid_get_input_report)            hid_get_input_report;
    decltype(&::hid_get_serial_number_string)    hid_get_serial_number_string;
    decltype(&::hid_open_path)                   hid_open_path;
    decltype(&::hid_enumerate)                   hid_enumerate;
    decltype(&::hid_free_enumeration)            hid_free_enumeration;
    decltype(&::hid_close)                       hid_close;
    decltype(&::hid_error)                       hid_error;
    decltype(&::hid_hotplug_register_callback)   hid_hotplug_register_callback;
    decltype(&::hid_hotplug_deregister_callback) hid_hotplug_deregister_callback;
};

extern const hidapi_wrapper default_hidapi_wrapper;

/*---------------------------------------------------------*\
| Detect functions return the device objects they built;    |
| the manager takes ownership and registers each one.       |
\*---------------------------------------------------------*/
typedef std::vector<RGBController*> DetectedControllers;

typedef std::function<DetectedControllers(hid_device_info*, const std::string&)>                 HIDDeviceDetectorFunction;
typedef std::function<DetectedControllers(hidapi_wrapper, hid_device_info*, const std::string&)> HIDWrappedDeviceDetectorFunction;
typedef std::function<DetectedControllers(i2c_smbus_interface*, uint8_t, const std::string&)>    I2CPCIDeviceDetectorFunction;
typedef std::function<DetectedControllers(std::vector<i2c_smbus_interface*>&)>                   I2CDeviceDetectorFunction;
typedef std::function<DetectedControllers(i2c_smbus_interface*, std::vector<SPDWrapper*>&, const std::string&)>
                                                                                                 I2CDIMMDeviceDetectorFunction;
typedef std::function<DetectedControllers(SerialDeviceInfo*, const std::string&)>                SerialDeviceDetectorFunction;
typedef std::function<DetectedControllers()>                                                     DeviceDetectorFunction;
typedef std::function<bool()>                                                                    I2CBusDetectorFunction;
typedef std::function<void()>                                                                    DynamicDetectorFunction;
typedef std::function<void()>                                                                    PreDetectionHookFunction;

// -1 in any int match field means any value. The wrapped record differs only
// in its function.
template <class Function>
struct HIDDetectorRecordOf
{
    std::string name;
    int         vid;
    int         pid;
    int         interface;
    int         usage_page;
    int         usage;
    int         bus_type;
    bool        default_enabled;
    Function    function;
};

typedef HIDDetectorRecordOf<HIDDeviceDetectorFunction>        HIDDetectorRecord;
typedef HIDDetectorRecordOf<HIDWrappedDeviceDetectorFunction> HIDWrappedDetectorRecord;

struct I2CPCIDetectorRecord
{
    std::string                  name;
    I2CPCIDeviceDetectorFunction function;
    uint16_t                     pci_vendor;
    uint16_t                     pci_device;
    uint16_t                     pci_subsystem_vendor;
    uint16_t                     pci_subsystem_device;
    uint8_t                      i2c_address;
    bool                         default_enabled;
};

struct I2CDIMMDetectorRecord
{
    std::string                   name;
    I2CDIMMDeviceDetectorFunction function;
    uint16_t                      jedec_id;
    uint8_t                       dimm_type;
    bool                          default_enabled;
};

struct SerialDetectorRecord
{
    std::string                  name;
    SerialDeviceDetectorFunction function;
    uint16_t                     usb_vid;
    uint16_t                     usb_pid;
    bool                         default_enabled;
};

// A USB serial port that a HID family opens beside its HID interface; it has
// no detector of its own, but its port needs the same access as a serial detector's.
struct CompanionSerialPortRecord
{
    std::string name;
    uint16_t    usb_vid;
    uint16_t    usb_pid;
};

typedef void (*DetectionManagerCallback)(void* arg, unsigned int update_code);

enum DetectionManagerUpdateCode : unsigned int
{
    DETECTION_UPDATE_I2C_BUS_REGISTERED         = 0,
    DETECTION_UPDATE_RGBCONTROLLER_REGISTERED   = 1,
    DETECTION_UPDATE_RGBCONTROLLER_UNREGISTERED = 2,
    DETECTION_UPDATE_RGBCONTROLLERS_CLEARED     = 3,
    DETECTION_UPDATE_DETECTION_STARTED          = 4,
    DETECTION_UPDATE_DETECTION_PROGRESS         = 5,
    DETECTION_UPDATE_DETECTION_COMPLETE         = 6,
};

// What registering a device asks of the profile store. The resource manager
// installs these; without them registration applies nothing.
struct DetectionProfileHooks
{
    std::function<void(RGBController*)> apply_configuration;
    std::function<void(RGBController*)> apply_active_profile;
};

// Ordinary HID records by vendor id, and by vendor and product id, so that an
// arrival visits only its candidates. Indices are kept in registration order.
class HIDDetectorIndex
{
public:
    void                  Add(int vid, int pid, uint32_t index);
    // Indices of the records with this vid whose pid is this pid or -1, ascending.
    std::vector<uint32_t> Candidates(uint16_t vid, uint16_t pid) const;

private:
    std::unordered_map<uint32_t, std::vector<uint32_t>> by_vid_pid;
    std::unordered_map<uint32_t, std::vector<uint32_t>> by_vid;
};

class DetectionManager
{
public:
    // The process-wide manager, created on first use (normally by the first
    // static registrar). While a manager built by a test lives, it is returned.
    static DetectionManager* Get();

    // A manager of its own, for tests: it becomes what Get() returns until it
    // is destroyed, then the previous one is back. The destructor stops the
    // worker, the hot-plug callbacks and deletes every device and bus it owns.
    DetectionManager();
    ~DetectionManager();

    DetectionManager(const DetectionManager&)            = delete;
    DetectionManager& operator=(const DetectionManager&) = delete;

    // Installed by the resource manager. Without a settings manager every
    // detector counts as enabled and no switch is saved.
    void SetSettingsManager(SettingsManagerInterface* settings);
    // The settings store device families read their own sections from.
    SettingsManagerInterface* GetSettingsManager();
    void SetProfileHooks(DetectionProfileHooks hooks);

    /*-----------------------------------------------------*\
    | Registration                                          |
    \*-----------------------------------------------------*/
    void RegisterHIDDeviceDetector(std::string name, HIDDeviceDetectorFunction detector, int vid, int pid,
                                   int interface, int usage_page, int usage, bool default_enabled, int bus_type);
    void RegisterHIDWrappedDeviceDetector(std::string name, HIDWrappedDeviceDetectorFunction detector, int vid,
                                          int pid, int interface, int usage_page, int usage, bool default_enabled,
                                          int bus_type);
    void RegisterI2CPCIDeviceDetector(std::string name, I2CPCIDeviceDetectorFunction detector, uint16_t pci_vendor,
                                      uint16_t pci_device, uint16_t pci_subsystem_vendor,
                                      uint16_t pci_subsystem_device, uint8_t i2c_address, bool default_enabled);
    void RegisterI2CDeviceDetector(std::string name, I2CDeviceDetectorFunction detector, bool default_enabled);
    void RegisterI2CDIMMDeviceDetector(std::string name, I2CDIMMDeviceDetectorFunction detector, uint16_t jedec_id,
                                       uint8_t dimm_type, bool default_enabled);
    void RegisterSerialDeviceDetector(std::string name, SerialDeviceDetectorFunction detector, uint16_t usb_vid,
                                      uint16_t usb_pid, bool default_enabled);
    void RegisterCompanionSerialPort(std::string name, uint16_t usb_vid, uint16_t usb_pid);
    void RegisterDeviceDetector(std::string name, DeviceDetectorFunction detector, bool default_enabled);
    // Registers a plain detector unless one of that name is there; true when
    // it was added. Safe from any thread, also while a pass runs.
    bool RegisterDeviceDetectorOnce(std::string name, DeviceDetectorFunction detector, bool default_enabled);
    void RegisterI2CBusDetector(I2CBusDetectorFunction detector);
    void RegisterDynamicDetector(std::string name, DynamicDetectorFunction detector);
    void RegisterPreDetectionHook(PreDetectionHookFunction hook);

    // The manager owns the bus / device object from here on.
    void RegisterI2CBus(i2c_smbus_interface* bus);
    void RegisterRGBController(RGBController* controller, const std::string& path);

    // Callbacks run on the signalling thread with the callback lock held. A
    // callback that receives DETECTION_UPDATE_RGBCONTROLLER_UNREGISTERED must
    // stop using that device before it returns: it is deleted right after.
    void RegisterDetectionCallback(DetectionManagerCallback callback, void* arg);
    void SignalUpdate(unsigned int update_code);

    /*-----------------------------------------------------*\
    | Accessors                                             |
    \*-----------------------------------------------------*/
    std::vector<i2c_smbus_interface*>& GetI2CBuses();
    // Runs fn on every registered bus while no pass can add or free one.
    void VisitI2CBuses(const std::function<void(i2c_smbus_interface*)>& fn);
    // Bracket every use of the list with Lock/UnlockRGBControllers.
    std::vector<RGBController*>&       GetRGBControllers();
    void                               LockRGBControllers();
    void                               UnlockRGBControllers();
    int                                GetDetectionPercent();
    std::string                        GetDetectionString();
    // USB vendor and product ids of every serial port the program opens (serial
    // detectors and companion ports), each once, in ascending order.
    std::vector<std::pair<uint16_t, uint16_t>> GetUsbSerialIds();
    // Every registered detector of every kind that the "Detectors" section
    // switches: its name and whether it is on by default.
    void VisitDetectors(const std::function<void(const std::string&, bool)>& fn) const;
    // The "detectors" object of a "Detectors" section; null when there is none.
    static const nlohmann::json* DetectorSwitches(const nlohmann::json& section);

    /*-----------------------------------------------------*\
    | Detection                                             |
    \*-----------------------------------------------------*/
    // Requests a rescan; ignored while one is running.
    void BeginDetection();
    void Cleanup();
    void UnregisterAll();
    void WaitForDetection();
    void ScheduleCoroutine(std::function<void()> job);
    // The settings' device lists of one pass share one total of lamps:
    // `total`, and the part of it kept for each list (by section) until that
    // list takes its own.
    struct ListedPlan
    {
        std::size_t                                  total = 0;
        std::unordered_map<std::string, std::size_t> parts;
    };
    // How many of `wanted` entries of `list` this pass may still build: what
    // the total has left less the parts still kept for the other lists. The
    // first take of a pass makes the pass's plan with `plan`. `total` is set
    // to the plan's total.
    std::size_t TakeListedEntries(const std::string& list, std::size_t wanted, const std::function<ListedPlan()>& plan,
                                  std::size_t& total);
    // Whether the detector's switch in the settings lets it run (no switch:
    // it runs); nothing is logged.
    bool DetectorSwitchedOn(const std::string& name);

    // Run the matching HID detectors of one interface (the hot-plug path).
    void RunHIDDetectors(hid_device_info* device, const nlohmann::json& section);
    void RunHIDWrappedDetectors(hidapi_wrapper wrapper, hid_device_info* device, const nlohmann::json& section);

    // Hot-plug events, called by the HID library's callbacks.
    void HandleHIDArrival(hid_device_info* device);
    // Whether an arrival for this callback handle is still wanted.
    bool AdmitHIDArrival(hid_hotplug_callback_handle handle);
    void HandleHIDRemoval(hid_device_info* device);

private:
    void WorkerLoop();
    void ExitHIDInterface();
    bool OnWorkerThread() const;

    // The pass and its phases.
    void DetectDevices();
    void DetectI2CBuses();
    void DetectI2CDevices(const nlohmann::json& section);
    void DetectI2CDIMMDevices(const nlohmann::json& section);
    void DetectI2CPCIDevices(const nlohmann::json& section);
    void DetectHIDDevicesSafeMode(const nlohmann::json& section);
    void DetectSerialDevices(const nlohmann::json& section);
    void DetectOtherDevices(const nlohmann::json& section);
    void RegisterHIDHotplug();
    void UnregisterHIDHotplug();
    // Stores a handle the registration got, unless the registration was let
    // go of meanwhile: then lets go of the handle's callback.
    bool KeepHIDHotplugHandle(int DetectionManager::*slot, hid_hotplug_callback_handle handle);

    void UpdateDetectorSettings();
    bool AnyDIMMDetectorEnabled(const nlohmann::json& section);
    void ComputeProgressShares(bool safe_mode);
    void SetProgress(uint32_t offset, uint32_t index);
    void SetDetectionString(const std::string& text);
    nlohmann::json DetectorSection();
    void RunHooks();
    void RunDynamicDetectors();
    // Waits for a running pass (bounded poll, then the pass lock) without
    // looking at the running flag when the caller owns it.
    void WaitForPass(bool poll_running_flag);
    void ReleaseEverything();
    // Switch lookup with the Debug line; throws on a switch that is not a boolean.
    bool IsDetectorEnabled(const nlohmann::json& section, const std::string& name);
    // One detector: status text, switch, progress signal, the run; an
    // exception is logged and ends only this detector.
    void RunDetectorStep(const std::string& name, const nlohmann::json& section, const std::function<void()>& run,
                         bool log_end = true);
    void RegisterDetected(const DetectedControllers& controllers, const std::string& hid_path);
    // Removes the device object from the list; false when it was no longer there.
    bool TakeController(RGBController* controller);

    template <class Record>
    static void AddHIDRecord(Record record, std::vector<Record>& ordinary, std::vector<Record>& wildcard,
                             HIDDetectorIndex& index);
    template <class Record, class Call>
    void RunHIDRecords(const std::vector<Record>& ordinary, const HIDDetectorIndex& index,
                       const std::vector<Record>& wildcard, hid_device_info* device, const nlohmann::json& section,
                       Call call);

public:
    /*-----------------------------------------------------*\
    | Members. Detector lists have no lock: they are filled |
    | before main and by dynamic detectors at the first     |
    | rescan, and read by the pass and the HID callbacks.   |
    | The plain-detector lists are the exception: a HID     |
    | detector may add to them from the hot-plug thread, so |
    | they change and are read under device_detectors_mutex.|
    \*-----------------------------------------------------*/
    std::vector<i2c_smbus_interface*>     i2c_buses;
    std::mutex                            i2c_buses_mutex;
    std::vector<RGBController*>           rgb_controllers;
    std::mutex                            rgb_controllers_mutex;

    std::vector<DeviceDetectorFunction>   device_detectors;
    std::vector<std::string>              device_detector_strings;
    std::vector<bool>                     device_detector_enabled;
    std::vector<I2CBusDetectorFunction>   i2c_bus_detectors;
    std::vector<I2CDeviceDetectorFunction> i2c_device_detectors;
    std::vector<std::string>              i2c_device_detector_strings;
    std::vector<bool>                     i2c_device_detector_enabled;
    std::vector<I2CDIMMDetectorRecord>    i2c_dimm_device_detectors;
    std::vector<I2CPCIDetectorRecord>     i2c_pci_device_detectors;
    std::vector<HIDDetectorRecord>        hid_wildcard_device_detectors;
    std::vector<HIDDetectorRecord>        hid_device_detectors;
    std::vector<HIDWrappedDetectorRecord> hid_wrapped_wildcard_device_detectors;
    std::vector<HIDWrappedDetectorRecord> hid_wrapped_device_detectors;
    std::vector<SerialDetectorRecord>     serial_device_detectors;
    std::vector<CompanionSerialPortRecord> companion_serial_ports;
    std::vector<DynamicDetectorFunction>  dynamic_detectors;
    std::vector<std::string>              dynamic_detector_strings;
    std::vector<PreDetectionHookFunction> pre_detection_hooks;

    // The hot-plug handles are read, cleared and stored under hotplug_mutex,
    // which is never held across a call into the library. An exit during a
    // registration's enumeration does not wait for the detector that runs:
    // it lets go of the registration, which stops at its next device and lets
    // go of its own callback. A rescan and an exit that both let go of the
    // callbacks wait until the other's are gone.
    std::mutex                            hotplug_mutex;
    std::condition_variable               hotplug_changed;
    int                                   hotplug_arrival_handle = 0;    // under hotplug_mutex
    int                                   hotplug_removal_handle = 0;    // under hotplug_mutex
    // The thread whose registration runs, until it ends or is let go of.
    std::thread::id                       hotplug_registering;           // under hotplug_mutex
    bool                                  hotplug_enumerating    = false; // under hotplug_mutex
    int                                   hotplug_releasing      = 0;    // under hotplug_mutex

    std::vector<DetectionManagerCallback> detection_callbacks;
    std::vector<void*>                    detection_callback_args;
    // Recursive so that a callback that signals on the same thread does not
    // deadlock; the list is copied before the calls.
    std::recursive_mutex                  detection_callback_mutex;
    std::mutex                            detection_mutex;
    std::atomic<int>                      detection_percent{100};

    uint32_t                              hid_detector_count         = 0;
    uint32_t                              i2c_device_detector_count  = 0;
    uint32_t                              i2c_dimm_detector_count    = 0;
    uint32_t                              i2c_pci_detector_count     = 0;
    uint32_t                              serial_detector_count      = 0;
    uint32_t                              device_detector_count      = 0;
    uint32_t                              detection_progress_total   = 0;

    std::string                           detection_string;
    bool                                  dynamic_detectors_processed = false;
    bool                                  initial_detection           = true;
    bool                                  i2c_interface_failed        = false;

    std::thread                           worker_thread;
    std::function<void()>                 scheduled_job;
    std::condition_variable               worker_wakeup;
    std::mutex                            worker_mutex;
    std::atomic<bool>                     worker_running{true};
    std::atomic<bool>                     detection_running{false};

private:
    // Appends a plain detector under the lock; with `unique`, not when one of
    // that name is there. True when it was added.
    bool AddPlainDetector(std::string name, DeviceDetectorFunction detector, bool default_enabled, bool unique);
    // Copies plain detector i out under the lock; false past the end.
    bool PlainDetectorAt(size_t i, std::string& name, DeviceDetectorFunction& detector);

    mutable std::mutex                    device_detectors_mutex;
    // Entries of device lists built in this pass and the plan they follow;
    // the pass starts both afresh.
    std::mutex                            listed_entries_mutex;
    std::size_t                           listed_entries_taken = 0;
    bool                                  listed_planned       = false;
    ListedPlan                            listed_plan;
    HIDDetectorIndex                      hid_index;
    HIDDetectorIndex                      hid_wrapped_index;
    std::mutex                            detection_string_mutex;
    std::mutex                            hooks_mutex;
    std::mutex                            dependencies_mutex;
    SettingsManagerInterface*             settings_manager = nullptr;
    DetectionProfileHooks                 profile_hooks;
    std::thread::id                       worker_id;
    DetectionManager*                     previous_instance = nullptr;
};

/*---------------------------------------------------------*\
| Static registrars: one object per detector in a family's  |
| detect file; the constructor registers and keeps nothing. |
\*---------------------------------------------------------*/
class HIDDeviceDetectorRegistrar
{
public:
    HIDDeviceDetectorRegistrar(std::string name, HIDDeviceDetectorFunction detector, int vid, int pid, int interface,
                               int usage_page, int usage, bool default_enabled, int bus_type)
    {
        DetectionManager::Get()->RegisterHIDDeviceDetector(std::move(name), std::move(detector), vid, pid, interface,
                                                           usage_page, usage, default_enabled, bus_type);
    }
};

class HIDWrappedDeviceDetectorRegistrar
{
public:
    HIDWrappedDeviceDetectorRegistrar(std::string name, HIDWrappedDeviceDetectorFunction detector, int vid, int pid,
                                      int interface, int usage_page, int usage, bool default_enabled, int bus_type)
    {
        DetectionManager::Get()->RegisterHIDWrappedDeviceDetector(std::move(name), std::move(detector), vid, pid,
                                                                  interface, usage_page, usage, default_enabled,
                                                                  bus_type);
    }
};

class I2CPCIDeviceDetectorRegistrar
{
public:
    I2CPCIDeviceDetectorRegistrar(std::string name, I2CPCIDeviceDetectorFunction detector, uint16_t pci_vendor,
                                  uint16_t pci_device, uint16_t pci_subsystem_vendor, uint16_t pci_subsystem_device,
                                  uint8_t i2c_address, bool default_enabled)
    {
        DetectionManager::Get()->RegisterI2CPCIDeviceDetector(std::move(name), std::move(detector), pci_vendor,
                                                              pci_device, pci_subsystem_vendor, pci_subsystem_device,
                                                              i2c_address, default_enabled);
    }
};

class I2CDeviceDetectorRegistrar
{
public:
    I2CDeviceDetectorRegistrar(std::string name, I2CDeviceDetectorFunction detector, bool default_enabled)
    {
        DetectionManager::Get()->RegisterI2CDeviceDetector(std::move(name), std::move(detector), default_enabled);
    }
};

class I2CDIMMDeviceDetectorRegistrar
{
public:
    I2CDIMMDeviceDetectorRegistrar(std::string name, I2CDIMMDeviceDetectorFunction detector, uint16_t jedec_id,
                                   uint8_t dimm_type, bool default_enabled)
    {
        DetectionManager::Get()->RegisterI2CDIMMDeviceDetector(std::move(name), std::move(detector), jedec_id,
                                                               dimm_type, default_enabled);
    }
};

class SerialDeviceDetectorRegistrar
{
public:
    SerialDeviceDetectorRegistrar(std::string name, SerialDeviceDetectorFunction detector, uint16_t usb_vid,
                                  uint16_t usb_pid, bool default_enabled)
    {
        DetectionManager::Get()->RegisterSerialDeviceDetector(std::move(name), std::move(detector), usb_vid, usb_pid,
                                                              default_enabled);
    }
};

class CompanionSerialPortRegistrar
{
public:
    CompanionSerialPortRegistrar(std::string name, uint16_t usb_vid, uint16_t usb_pid)
    {
        DetectionManager::Get()->RegisterCompanionSerialPort(std::move(name), usb_vid, usb_pid);
    }
};

class DeviceDetectorRegistrar
{
public:
    DeviceDetectorRegistrar(std::string name, DeviceDetectorFunction detector, bool default_enabled)
    {
        DetectionManager::Get()->RegisterDeviceDetector(std::move(name), std::move(detector), default_enabled);
    }
};
