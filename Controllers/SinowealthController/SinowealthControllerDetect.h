#pragma once

#include "DetectionManager.h"

#include <hidapi/hidapi.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

// Sinowealth devices show several collections, and which one answers which
// feature report differs between models. The probing detect functions try
// every collection of the device, keep the ones that answer and claim their
// paths, so the calls for the sibling collections build nothing.

// One probe: filled in by the detect function, completed by the matcher.
struct ExpectedReport
{
    uint32_t             report_id      = 0;
    uint32_t             report_length  = 0;    // report id byte included; at most 2048
    const uint8_t*       command        = nullptr;    // feature report sent before the read, or null
    uint32_t             command_length = 0;
    hid_device*          command_handle = nullptr;
    hid_device*          report_handle  = nullptr;
    std::string          command_path;
    std::string          report_path;
    std::vector<uint8_t> report_data;    // the report read, empty until then
};

// The claimed-path set, guarded by one process-wide recursive mutex.
bool                  ClaimPath(const std::string& path);
bool                  ReleasePath(const std::string& path);
std::set<std::string> SinowealthClaimedPaths();

// Probes every unclaimed collection of the offered device on its usage page.
// True when every record was answered: the handles in the records are open
// and the caller's, and `claimed` (when given) lists every path the run
// claimed. False: the list is empty or untouched and no handle is open.
bool ClaimMatchingHIDDevices(hid_device_info* info, const std::string& name, uint32_t min_candidates,
                             std::vector<ExpectedReport>& records, std::vector<std::string>* claimed = nullptr);

DetectedControllers DetectSinowealthMouse(hid_device_info* info, const std::string& name);
DetectedControllers DetectZetFuryPro(hid_device_info* info, const std::string& name);
DetectedControllers DetectGenesisXenon200(hid_device_info* info, const std::string& name);
DetectedControllers DetectSinowealthKeyboard10c(hid_device_info* info, const std::string& name);
DetectedControllers DetectSinowealthKeyboard90(hid_device_info* info, const std::string& name);
DetectedControllers DetectGMOWMouseVariant0(hid_device_info* info, const std::string& name);
DetectedControllers DetectGMOWMouseVariant1(hid_device_info* info, const std::string& name);
