// The detection pass on the worker thread, its phases, the progress
// arithmetic and the per-detector switches of the "Detectors" section.
#include "DetectionManager.h"

#include "Clock.h"
#include "DetectionManagerInternal.h"
#include "DetectionManagerWaits.h"
#include "LogManager.h"
#include "RGBController.h"
#include "SPDDetector.h"
#include "SPDWrapper.h"
#include "SettingsManager.h"
#include "i2c_smbus.h"
#include "i2c_smbus_filters.h"
#include "i2c_smbus_warning.h"
#include "serial/serial_port.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <unordered_set>

#include <nlohmann/json.hpp>

using json = nlohmann::json;

namespace
{
const char* const HYPHENS_54 = "------------------------------------------------------";

// SPD EEPROMs of the module slots sit at 0x50 to 0x57.
constexpr uint8_t SPD_FIRST_SLOT_ADDRESS = 0x50;
constexpr uint8_t SPD_LAST_SLOT_ADDRESS  = 0x57;

bool BusMatches(const i2c_smbus_interface* bus, const I2CPCIDetectorRecord& record)
{
    return bus->pci_vendor == record.pci_vendor && bus->pci_device == record.pci_device
        && bus->pci_subsystem_vendor == record.pci_subsystem_vendor
        && bus->pci_subsystem_device == record.pci_subsystem_device;
}

bool SafeMode(const json& section)
{
    if(!section.is_object())
    {
        return false;
    }
    auto it = section.find("hid_safe_mode");
    return it != section.end() && it->is_boolean() && it->get<bool>();
}

// The delay as an unsigned 32-bit count: negative values wait nothing, values
// past the range wait the longest count.
uint32_t InitialDelayMs(const json& section)
{
    if(!section.is_object())
    {
        return 0;
    }
    auto it = section.find("initial_detection_delay_ms");
    if(it == section.end() || !it->is_number())
    {
        return 0;
    }
    constexpr uint64_t LIMIT = std::numeric_limits<uint32_t>::max();
    if(it->is_number_unsigned())
    {
        return static_cast<uint32_t>(std::min<uint64_t>(it->get<uint64_t>(), LIMIT));
    }
    if(it->is_number_integer())
    {
        int64_t value = it->get<int64_t>();
        return value <= 0 ? 0 : static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(value), LIMIT));
    }
    double value = it->get<double>();
    if(!(value >= 1.0))
    {
        return 0;
    }
    return value >= static_cast<double>(LIMIT) ? static_cast<uint32_t>(LIMIT) : static_cast<uint32_t>(value);
}

void LogSMBusWarning()
{
    LOG_DIALOG("%s", SMBUS_WARNING_TEXT);
}
}

void DetectionBanner(const char* title)
{
    LOG_INFO("%s", HYPHENS_54);
    LOG_INFO("%s", title);
    LOG_INFO("%s", HYPHENS_54);
}

/*---------------------------------------------------------*\
| Switches                                                  |
\*---------------------------------------------------------*/
const json* DetectionManager::DetectorSwitches(const json& section)
{
    if(!section.is_object())
    {
        return nullptr;
    }
    auto detectors = section.find("detectors");
    return detectors != section.end() && detectors->is_object() ? &*detectors : nullptr;
}

bool DetectionManager::IsDetectorEnabled(const json& section, const std::string& name)
{
    bool enabled = true;
    if(const json* detectors = DetectorSwitches(section))
    {
        auto entry = detectors->find(name);
        if(entry != detectors->end())
        {
            // A switch that is not a boolean throws here; the caller treats
            // that as this detector failing.
            enabled = entry->get<bool>();
        }
    }
    LOG_DEBUG("[%s] %s is %s", DETECTIONMANAGER, name.c_str(), enabled ? "enabled" : "disabled");
    return enabled;
}

bool DetectionManager::DetectorSwitchedOn(const std::string& name)
{
    const json section  = DetectorSection();
    const json* detectors = DetectorSwitches(section);
    if(detectors == nullptr)
    {
        return true;
    }
    auto entry = detectors->find(name);
    // A switch that is not a boolean stops the detector as it runs.
    return entry == detectors->end() || (entry->is_boolean() && entry->get<bool>());
}

bool DetectionManager::AnyDIMMDetectorEnabled(const json& section)
{
    const json* detectors = DetectorSwitches(section);
    if(detectors == nullptr)
    {
        return false;
    }
    return std::any_of(i2c_dimm_device_detectors.begin(), i2c_dimm_device_detectors.end(),
                       [&](const I2CDIMMDetectorRecord& record) {
                           auto entry = detectors->find(record.name);
                           return entry != detectors->end() && *entry == true;
                       });
}

void DetectionManager::VisitDetectors(const std::function<void(const std::string&, bool)>& fn) const
{
    for(size_t i = 0; i < i2c_device_detector_strings.size(); i++)
    {
        fn(i2c_device_detector_strings[i], i2c_device_detector_enabled[i]);
    }
    for(const auto& r : i2c_dimm_device_detectors) fn(r.name, r.default_enabled);
    for(const auto& r : i2c_pci_device_detectors) fn(r.name, r.default_enabled);
    for(const auto& r : hid_wildcard_device_detectors) fn(r.name, r.default_enabled);
    for(const auto& r : hid_device_detectors) fn(r.name, r.default_enabled);
    for(const auto& r : hid_wrapped_wildcard_device_detectors) fn(r.name, r.default_enabled);
    for(const auto& r : hid_wrapped_device_detectors) fn(r.name, r.default_enabled);
    for(const auto& r : serial_device_detectors) fn(r.name, r.default_enabled);
    std::vector<std::string> names;
    std::vector<bool>        enabled;
    {
        std::lock_guard<std::mutex> lock(device_detectors_mutex);
        names   = device_detector_strings;
        enabled = device_detector_enabled;
    }
    for(size_t i = 0; i < names.size(); i++)
    {
        fn(names[i], enabled[i]);
    }
}

void DetectionManager::UpdateDetectorSettings()
{
    SettingsManagerInterface* settings;
    {
        std::lock_guard<std::mutex> lock(dependencies_mutex);
        settings = settings_manager;
    }
    if(!settings)
    {
        return;
    }

    json section = settings->GetSettings("Detectors");
    bool changed = false;
    if(!section.is_object())
    {
        section = json::object();
    }
    auto existing = section.find("detectors");
    if(existing != section.end() && !existing->is_object())
    {
        LOG_WARNING("[%s] Detector switches are a %s, not an object; starting them afresh", DETECTIONMANAGER,
                    existing->type_name());
        *existing = json::object();
        changed   = true;
    }

    std::unordered_set<std::string> known;
    auto visit = [&](const std::string& name, bool default_enabled) {
        known.insert(name);
        json& detectors = section["detectors"];
        if(!detectors.contains(name))
        {
            detectors[name] = default_enabled;
            changed         = true;
        }
    };
    VisitDetectors(visit);

    auto detectors = section.find("detectors");
    // Every switch known (the usual case): nothing to drop, no copy.
    bool stale     = false;
    if(detectors != section.end() && detectors->is_object())
    {
        for(auto it = detectors->begin(); it != detectors->end() && !stale; ++it)
        {
            stale = known.count(it.key()) == 0;
        }
    }
    if(stale)
    {
        json kept = json::object();
        for(auto it = detectors->begin(); it != detectors->end(); ++it)
        {
            if(known.count(it.key()))
            {
                kept[it.key()] = it.value();
                continue;
            }
            LOG_INFO("[%s] Removing stale detector \"%s\" from settings", DETECTIONMANAGER, it.key().c_str());
            changed = true;
        }
        *detectors = std::move(kept);
    }

    if(!changed)
    {
        return;
    }
    LOG_INFO("[%s] Saving detector settings", DETECTIONMANAGER);
    settings->SetSettings("Detectors", section, false);
    settings->SaveSettings();
}

/*---------------------------------------------------------*\
| Progress                                                  |
\*---------------------------------------------------------*/
void DetectionManager::ComputeProgressShares(bool safe_mode)
{
    i2c_device_detector_count = static_cast<uint32_t>(i2c_device_detectors.size());
    i2c_dimm_detector_count   = static_cast<uint32_t>(i2c_dimm_device_detectors.size());
    i2c_pci_detector_count    = static_cast<uint32_t>(i2c_pci_device_detectors.size());
    serial_detector_count     = static_cast<uint32_t>(serial_device_detectors.size());
    {
        std::lock_guard<std::mutex> lock(device_detectors_mutex);
        device_detector_count = static_cast<uint32_t>(device_detectors.size());
    }

    if(safe_mode)
    {
        hid_detector_count = static_cast<uint32_t>(hid_device_detectors.size() + hid_wildcard_device_detectors.size());
    }
    else
    {
        hid_detector_count     = 0;
        hid_device_info* list  = hid_enumerate(0, 0);
        for(hid_device_info* d = list; d; d = d->next)
        {
            hid_detector_count++;
        }
        hid_free_enumeration(list);
    }

    detection_progress_total = i2c_device_detector_count + i2c_dimm_detector_count + i2c_pci_detector_count
                             + hid_detector_count + serial_detector_count + device_detector_count;
}

void DetectionManager::SetProgress(uint32_t offset, uint32_t index)
{
    if(detection_progress_total == 0)
    {
        return;
    }
    double percent = (static_cast<double>(offset) + static_cast<double>(index)) * 100.0
                   / static_cast<double>(detection_progress_total);
    detection_percent = static_cast<int>(percent);
}

/*---------------------------------------------------------*\
| Running one detector                                      |
\*---------------------------------------------------------*/
void DetectionManager::RegisterDetected(const DetectedControllers& controllers, const std::string& hid_path)
{
    for(RGBController* controller : controllers)
    {
        if(!controller)
        {
            continue;
        }
        if(!hid_path.empty())
        {
            controller->device_path = hid_path;
        }
        RegisterRGBController(controller, std::string());
    }
}

void DetectionManager::RunDetectorStep(const std::string& name, const json& section,
                                       const std::function<void()>& run, bool log_end)
{
    if(PassAbandoned(this) || DetectionStopRequested(this))
    {
        // Given up on: the rest of the pass finds nothing anyone waits for.
        LOG_DEBUG("[%s] %s skipped: detection was given up", DETECTIONMANAGER, name.c_str());
        return;
    }
    SetDetectionString(name);
    GuardedCall(name.c_str(), [&] {
        if(!IsDetectorEnabled(section, name))
        {
            return;
        }
        SignalUpdate(DETECTION_UPDATE_DETECTION_PROGRESS);
        run();
    });
    if(log_end)
    {
        LOG_TRACE("[%s] %s detection end", DETECTIONMANAGER, name.c_str());
    }
}

/*---------------------------------------------------------*\
| The pass                                                  |
\*---------------------------------------------------------*/
void DetectionManager::DetectDevices()
{
    // On every way out, after the pass lock: later rescans and waits go on.
    ScopeExit end_pass([this] { EndPass(this, [this] { UnregisterHIDHotplug(); }); });
    {
        std::lock_guard<std::mutex> pass_lock(detection_mutex);
        detection_running = true;
        {
            std::lock_guard<std::mutex> listed_lock(listed_entries_mutex);
            listed_entries_taken = 0;
            listed_planned       = false;
            listed_plan          = {};
        }

        DetectionBanner("|               Start device detection               |");
        detection_percent = 0;
        SetDetectionString("");
        SignalUpdate(DETECTION_UPDATE_DETECTION_PROGRESS);

        json section   = DetectorSection();
        bool safe_mode = SafeMode(section);

        if(initial_detection)
        {
            uint32_t delay_ms = InitialDelayMs(section);
            if(delay_ms != 0)
            {
                SetDetectionString("Waiting for detection delay");
                SignalUpdate(DETECTION_UPDATE_DETECTION_PROGRESS);
                LOG_INFO("[%s] Delaying detection for %u ms", DETECTIONMANAGER, delay_ms);
                Clock::SleepMs(delay_ms);
            }
            int result = hid_init();
            LOG_DEBUG("[%s] Initializing HID interfaces: %s", DETECTIONMANAGER, result == 0 ? "Success" : "Failed");
            initial_detection = false;
        }

        ComputeProgressShares(safe_mode);

        GuardedCall("I2C interface detection", [&] { DetectI2CBuses(); });
        GuardedCall("I2C device detection", [&] { DetectI2CDevices(section); });
        GuardedCall("I2C DRAM detection", [&] { DetectI2CDIMMDevices(section); });
        GuardedCall("I2C PCI detection", [&] { DetectI2CPCIDevices(section); });
        if(safe_mode)
        {
            GuardedCall("HID detection", [&] { DetectHIDDevicesSafeMode(section); });
        }
        else
        {
            GuardedCall("HID hot-plug registration", [&] { RegisterHIDHotplug(); });
        }
        GuardedCall("USB serial detection", [&] { DetectSerialDevices(section); });
        GuardedCall("other device detection", [&] { DetectOtherDevices(section); });

        detection_percent = 100;
        SignalUpdate(DETECTION_UPDATE_DETECTION_PROGRESS);
        NoteDetectionComplete(this);
        SignalUpdate(DETECTION_UPDATE_DETECTION_COMPLETE);
        DetectionBanner("|                Detection completed                 |");
    }

    if(i2c_interface_failed)
    {
        LogSMBusWarning();
    }
}

void DetectionManager::DetectI2CBuses()
{
    DetectionBanner("|             Detecting I2C interfaces               |");
    detection_percent = 0;
    SetDetectionString("Detecting I2C interfaces");
    SignalUpdate(DETECTION_UPDATE_DETECTION_PROGRESS);
    i2c_interface_failed = false;
    for(const I2CBusDetectorFunction& detector : i2c_bus_detectors)
    {
        bool ok = false;
        if(!GuardedCall("I2C bus detector", [&] { ok = detector(); }) || !ok)
        {
            i2c_interface_failed = true;
        }
    }
}

void DetectionManager::DetectI2CDevices(const json& section)
{
    DetectionBanner("|               Detecting I2C devices                |");
    for(size_t i = 0; i < i2c_device_detectors.size(); i++)
    {
        const std::string& name = i2c_device_detector_strings[i];
        RunDetectorStep(name, section, [&] { RegisterDetected(i2c_device_detectors[i](i2c_buses), ""); });
        SetProgress(0, static_cast<uint32_t>(i));
    }
}

void DetectionManager::DetectI2CDIMMDevices(const json& section)
{
    DetectionBanner("|            Detecting I2C DRAM modules              |");
    SetDetectionString("Reading DRAM SPD Information");
    SignalUpdate(DETECTION_UPDATE_DETECTION_PROGRESS);
    if(i2c_buses.empty() || !AnyDIMMDetectorEnabled(section))
    {
        return;
    }

    for(size_t bus_index = 0; bus_index < i2c_buses.size(); bus_index++)
    {
        i2c_smbus_interface* bus = i2c_buses[bus_index];
        if(!IsChipsetSMBus(bus))
        {
            continue;
        }

        std::vector<SPDWrapper> slots;
        int                     memory_type = 0;
        for(uint8_t address = SPD_FIRST_SLOT_ADDRESS; address <= SPD_LAST_SLOT_ADDRESS; address++)
        {
            SPDDetector probe(bus, address, memory_type);
            if(!probe.IsValid())
            {
                continue;
            }
            slots.emplace_back(probe);
            memory_type = slots.back().GetMemoryType();
            LOG_INFO("[%s] Detected occupied slot %d, bus %d, type %s", DETECTIONMANAGER, address - 0x4F,
                     static_cast<int>(bus_index), spd_memory_type_names[SPDCapMemoryType(memory_type)]);
            LOG_DEBUG("[%s] JEDEC ID: 0x%04x", DETECTIONMANAGER, slots.back().GetJEDECID());
        }

        for(size_t i = 0; i < i2c_dimm_device_detectors.size(); i++)
        {
            const I2CDIMMDetectorRecord& record = i2c_dimm_device_detectors[i];
            if(record.dimm_type == memory_type && AnySlotHasJEDECID(slots, record.jedec_id))
            {
                std::vector<SPDWrapper*> selected;
                for(SPDWrapper& slot : slots)
                {
                    if(slot.GetJEDECID() == record.jedec_id)
                    {
                        selected.push_back(&slot);
                    }
                }
                RunDetectorStep(record.name, section,
                                [&] { RegisterDetected(record.function(bus, selected, record.name), ""); });
            }
            SetProgress(i2c_device_detector_count, static_cast<uint32_t>(i));
        }
    }
}

void DetectionManager::DetectI2CPCIDevices(const json& section)
{
    DetectionBanner("|               Detecting I2C PCI devices            |");
    uint32_t offset = i2c_device_detector_count + i2c_dimm_detector_count;
    for(size_t i = 0; i < i2c_pci_device_detectors.size(); i++)
    {
        const I2CPCIDetectorRecord& record = i2c_pci_device_detectors[i];
        RunDetectorStep(record.name, section, [&] {
            for(i2c_smbus_interface* bus : i2c_buses)
            {
                if(BusMatches(bus, record))
                {
                    RegisterDetected(record.function(bus, record.i2c_address, record.name), "");
                }
            }
        });
        SetProgress(offset, static_cast<uint32_t>(i));
    }
}

void DetectionManager::DetectSerialDevices(const json& section)
{
    DetectionBanner("|           Detecting USB Serial devices             |");
    std::vector<SerialDeviceInfo> ports = list_usb_serial_devices();
    for(const SerialDetectorRecord& record : serial_device_detectors)
    {
        RunDetectorStep(
            record.name, section,
            [&] {
                for(SerialDeviceInfo& port : ports)
                {
                    if(port.vid == record.usb_vid && port.pid == record.usb_pid)
                    {
                        RegisterDetected(record.function(&port, record.name), "");
                    }
                }
            },
            false);
    }
}

void DetectionManager::DetectOtherDevices(const json& section)
{
    DetectionBanner("|              Detecting other devices               |");
    uint32_t offset = i2c_device_detector_count + i2c_dimm_detector_count + i2c_pci_detector_count
                    + hid_detector_count + serial_detector_count;
    // One detector at a time out of the list, run without the lock: a
    // detector registered meanwhile (on this or another thread) still runs
    // in this pass once the walk reaches it.
    std::string            name;
    DeviceDetectorFunction detector;
    for(size_t i = 0; PlainDetectorAt(i, name, detector); i++)
    {
        RunDetectorStep(name, section, [&] { RegisterDetected(detector(), ""); });
        SetProgress(offset, static_cast<uint32_t>(std::min<size_t>(i, device_detector_count)));
    }
}
