#include "SinowealthControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "GMOWController/GMOWController.h"
#include "GMOWController/RGBController_GMOW.h"
#include "GenesisXenon200Controller/GenesisXenon200Controller.h"
#include "GenesisXenon200Controller/RGBController_GenesisXenon200.h"
#include "LogManager.h"
#include "Sinowealth1007Controller/RGBController_Sinowealth1007.h"
#include "Sinowealth1007Controller/SinowealthController1007.h"
#include "SinowealthController/RGBController_Sinowealth.h"
#include "SinowealthController/SinowealthController.h"
#include "SinowealthKeyboard10cController/RGBController_SinowealthKeyboard10c.h"
#include "SinowealthKeyboard10cController/SinowealthKeyboard10cController.h"
#include "SinowealthKeyboard90Controller/RGBController_SinowealthKeyboard90.h"
#include "SinowealthKeyboard90Controller/SinowealthKeyboard90Controller.h"
#include "SinowealthTables.h"

#include <array>
#include <functional>
#include <memory>
#include <mutex>

namespace
{
constexpr int         SINOWEALTH_VID   = 0x258A;
constexpr std::size_t PROBE_BUFFER_SIZE = 2048;

std::recursive_mutex& ClaimLock()
{
    static std::recursive_mutex lock;
    return lock;
}

std::set<std::string>& ClaimedPaths()
{
    static std::set<std::string> paths;
    return paths;
}

bool IsClaimed(const std::string& path)
{
    std::lock_guard<std::recursive_mutex> guard(ClaimLock());
    return ClaimedPaths().count(path) != 0;
}

unsigned int HandleValue(hid_device* handle)
{
    return static_cast<unsigned int>(reinterpret_cast<uintptr_t>(handle));
}

struct Candidate
{
    std::string path;
    hid_device* handle = nullptr;
};

std::vector<Candidate> UnclaimedCandidates(const hid_device_info* offered)
{
    std::vector<Candidate> found;
    hid_device_info*       list = hid_enumerate(offered->vendor_id, offered->product_id);
    for(hid_device_info* dev = list; dev; dev = dev->next)
    {
        if(dev->path && dev->usage_page == offered->usage_page && !IsClaimed(dev->path))
        {
            found.push_back({dev->path, nullptr});
        }
    }
    hid_free_enumeration(list);
    return found;
}

bool KeptByRecord(hid_device* handle, const std::vector<ExpectedReport>& records)
{
    for(const ExpectedReport& r : records)
    {
        if(r.command_handle == handle || r.report_handle == handle)
        {
            return true;
        }
    }
    return false;
}

// Releases the paths in the order given; a path given twice is released once.
std::function<void()> ReleaseCallback(std::vector<std::string> paths)
{
    return [paths = std::move(paths)] {
        for(const std::string& path : paths)
        {
            ReleasePath(path);
        }
    };
}

// The record's paths first, then any other path the probe claimed.
std::vector<std::string> PathsToRelease(std::vector<std::string> first, const std::vector<std::string>& claimed)
{
    first.insert(first.end(), claimed.begin(), claimed.end());
    return first;
}

// The handles a detect function was given and does not keep.
void CloseUnless(hid_device* handle, hid_device* kept)
{
    if(handle && handle != kept)
    {
        hid_close(handle);
    }
}

ExpectedReport Probe(uint32_t report_id, uint32_t report_length, const uint8_t* command = nullptr,
                     uint32_t command_length = 0)
{
    ExpectedReport r;
    r.report_id      = report_id;
    r.report_length  = report_length;
    r.command        = command;
    r.command_length = command_length;
    return r;
}

constexpr std::array<uint8_t, 6> MOUSE_COMMAND = {0x05, 0x11, 0x00, 0x00, 0x00, 0x00};

constexpr std::size_t                         KEYBOARD10C_COMMAND_SIZE = 520;
const std::array<uint8_t, KEYBOARD10C_COMMAND_SIZE> KEYBOARD10C_COMMAND = [] {
    std::array<uint8_t, KEYBOARD10C_COMMAND_SIZE> c{};
    const uint8_t head[] = {0x06, 0x82, 0x01, 0x00, 0x01, 0x00, 0x06};
    std::copy(std::begin(head), std::end(head), c.begin());
    return c;
}();
constexpr std::size_t KEYBOARD10C_MODEL_OFFSET = 13;
}

bool ClaimPath(const std::string& path)
{
    std::lock_guard<std::recursive_mutex> guard(ClaimLock());
    return ClaimedPaths().insert(path).second;
}

bool ReleasePath(const std::string& path)
{
    std::lock_guard<std::recursive_mutex> guard(ClaimLock());
    return ClaimedPaths().erase(path) != 0;
}

std::set<std::string> SinowealthClaimedPaths()
{
    std::lock_guard<std::recursive_mutex> guard(ClaimLock());
    return ClaimedPaths();
}

bool ClaimMatchingHIDDevices(hid_device_info* info, const std::string& name, uint32_t min_candidates,
                             std::vector<ExpectedReport>& records, std::vector<std::string>* claimed)
{
    std::lock_guard<std::recursive_mutex> guard(ClaimLock());
    if(!info || !info->path || IsClaimed(info->path))
    {
        return false;
    }
    for(const ExpectedReport& r : records)
    {
        if(r.report_length == 0 || r.report_length > PROBE_BUFFER_SIZE)
        {
            return false;
        }
    }

    std::vector<Candidate> candidates = UnclaimedCandidates(info);
    LOG_TRACE("[%s] Found %d unclaimed matching HID devices", name.c_str(), static_cast<int>(candidates.size()));
    if(candidates.size() < min_candidates)
    {
        return false;
    }

    for(Candidate& c : candidates)
    {
        c.handle = hid_open_path(c.path.c_str());
        if(!c.handle)
        {
            LOG_ERROR("[%s] Couldn't open path \"HID: %s\", do we have enough permissions?", name.c_str(),
                      c.path.c_str());
        }
    }

    // Every path this run claims, so a failed run can give them all back.
    std::vector<std::string> run_claims;
    auto                     claim = [&](const std::string& path) {
        if(ClaimPath(path))
        {
            run_claims.push_back(path);
        }
    };

    std::size_t successes = 0;
    for(ExpectedReport& r : records)
    {
        std::array<uint8_t, PROBE_BUFFER_SIZE> buf{};
        buf[0] = static_cast<uint8_t>(r.report_id & 0xFF);

        if(r.command)
        {
            for(Candidate& c : candidates)
            {
                if(!c.handle || hid_send_feature_report(c.handle, r.command, r.command_length) < 0)
                {
                    continue;
                }
                r.command_handle = c.handle;
                r.command_path   = c.path;
                claim(c.path);
                LOG_TRACE("[%s] Successfully sent command for ReportId 0x%02X to device at location \"HID: %s\", "
                          "handle: 0x%08X",
                          name.c_str(), r.report_id, c.path.c_str(), HandleValue(c.handle));
            }
            if(!r.command_handle)
            {
                continue;
            }
        }

        for(Candidate& c : candidates)
        {
            if(!c.handle || hid_get_feature_report(c.handle, buf.data(), r.report_length) < 0)
            {
                continue;
            }
            successes++;
            r.report_handle = c.handle;
            r.report_path   = c.path;
            r.report_data.assign(buf.begin(), buf.begin() + r.report_length);
            claim(c.path);
            LOG_TRACE("[%s] Successfully received feature ReportId 0x%02X from device at location \"HID: %s\", "
                      "handle: 0x%08X",
                      name.c_str(), r.report_id, c.path.c_str(), HandleValue(c.handle));
        }
    }

    // Only the handles a record holds stay open: on hidraw every collection
    // answers, and each record keeps just the last one.
    const bool matched = successes >= records.size();
    for(Candidate& c : candidates)
    {
        if(c.handle && (!matched || !KeptByRecord(c.handle, records)))
        {
            hid_close(c.handle);
        }
    }

    if(matched)
    {
        if(claimed)
        {
            *claimed = run_claims;
        }
        return true;
    }

    for(ExpectedReport& r : records)
    {
        r.report_data.clear();
        ReleasePath(r.command_path);
        ReleasePath(r.report_path);
    }
    for(const std::string& path : run_claims)
    {
        ReleasePath(path);
    }
    records.clear();
    return false;
}

DetectedControllers DetectSinowealthMouse(hid_device_info* info, const std::string& name)
{
    std::vector<ExpectedReport> records = {
        Probe(4, SinowealthController::CONFIG_REPORT_SIZE, MOUSE_COMMAND.data(), MOUSE_COMMAND.size())};
    std::vector<std::string> claimed;
    if(!ClaimMatchingHIDDevices(info, name, 3, records, &claimed))
    {
        return {};
    }
    ExpectedReport& r = records[0];
    if(!r.report_handle || !r.command_handle)
    {
        CloseUnless(r.report_handle, nullptr);
        CloseUnless(r.command_handle, r.report_handle);
        ReleaseCallback(PathsToRelease({r.report_path, r.command_path}, claimed))();
        return {};
    }
    auto controller = std::make_unique<SinowealthController>(r.report_handle, r.command_handle, info->path, name);
    return {new RGBController_Sinowealth(controller.release(),
                                         ReleaseCallback(PathsToRelease({r.report_path, r.command_path}, claimed)))};
}

DetectedControllers DetectZetFuryPro(hid_device_info* info, const std::string& name)
{
    std::vector<ExpectedReport> records = {Probe(4, SinowealthController1007::CONFIG_REPORT_SIZE)};
    std::vector<std::string>    claimed;
    if(!ClaimMatchingHIDDevices(info, name, 5, records, &claimed))
    {
        return {};
    }
    ExpectedReport& r          = records[0];
    auto            controller = std::make_unique<SinowealthController1007>(r.report_handle, info->path, name);
    return {new RGBController_Sinowealth1007(controller.release(),
                                             ReleaseCallback(PathsToRelease({r.report_path}, claimed)))};
}

DetectedControllers DetectGenesisXenon200(hid_device_info* info, const std::string& name)
{
    std::vector<ExpectedReport> records = {Probe(4, 154), Probe(8, 9)};
    std::vector<std::string>    claimed;
    if(!ClaimMatchingHIDDevices(info, name, 5, records, &claimed))
    {
        return {};
    }
    auto controller = std::make_unique<GenesisXenon200Controller>(records[0].report_handle, records[1].report_handle,
                                                                  info->path, name);
    return {new RGBController_GenesisXenon200(
        controller.release(),
        ReleaseCallback(PathsToRelease({records[0].report_path, records[1].report_path}, claimed)))};
}

DetectedControllers DetectSinowealthKeyboard10c(hid_device_info* info, const std::string& name)
{
    std::vector<ExpectedReport> records = {
        Probe(6, 520, KEYBOARD10C_COMMAND.data(), KEYBOARD10C_COMMAND.size())};
    std::vector<std::string> claimed;
    if(!ClaimMatchingHIDDevices(info, name, 3, records, &claimed))
    {
        return {};
    }
    ExpectedReport& r = records[0];
    // Only the report handle is used from here on.
    CloseUnless(r.command_handle, r.report_handle);

    const auto model = r.report_data.size() > KEYBOARD10C_MODEL_OFFSET
                           ? SinowealthKeyboardModels.find(r.report_data[KEYBOARD10C_MODEL_OFFSET])
                           : SinowealthKeyboardModels.end();
    if(model == SinowealthKeyboardModels.end())
    {
        // An unknown keyboard stays claimed: nothing would build on it later either.
        CloseUnless(r.report_handle, nullptr);
        return {};
    }
    auto controller = std::make_unique<SinowealthKeyboard10cController>(r.report_handle, info->path,
                                                                        model->second.name);
    return {new RGBController_SinowealthKeyboard10c(controller.release(), model->first,
                                                    ReleaseCallback(PathsToRelease({r.report_path}, claimed)))};
}

DetectedControllers DetectSinowealthKeyboard90(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<SinowealthKeyboard90Controller>(handle, info->path, info->product_id, name);
        return new RGBController_SinowealthKeyboard90(controller.release());
    });
}

namespace
{
DetectedControllers DetectGMOW(hid_device_info* info, const std::string& name, uint32_t variant)
{
    return DetectOpened(info, [&](hid_device* handle) {
        auto controller = std::make_unique<GMOWController>(handle, info->path, variant, name);
        return new RGBController_GMOW(controller.release());
    });
}
}

DetectedControllers DetectGMOWMouseVariant0(hid_device_info* info, const std::string& name)
{
    return DetectGMOW(info, name, 0);
}

DetectedControllers DetectGMOWMouseVariant1(hid_device_info* info, const std::string& name)
{
    return DetectGMOW(info, name, 1);
}

namespace
{
constexpr int ANY = -1;

struct SinowealthRegistration
{
    HIDRegistrationRow        row;
    HIDDeviceDetectorFunction detect;
};

const bool registered = [] {
    const SinowealthRegistration rows[] = {
        {{"Everest GT-100 RGB", SINOWEALTH_VID, 0x0029, ANY, 0xFF00, ANY}, DetectSinowealthMouse},
        {{"Genesis Thor 300", SINOWEALTH_VID, 0x0090, 1, 0xFF00, 0x01}, DetectSinowealthKeyboard90},
        {{"Genesis Xenon 200", SINOWEALTH_VID, 0x1007, ANY, 0xFF00, 0x01}, DetectGenesisXenon200},
        {{"Glorious Model D / D- Wireless", SINOWEALTH_VID, 0x2023, ANY, 0xFFFF, 0x00}, DetectGMOWMouseVariant1},
        {{"Glorious Model D / D- Wireless", SINOWEALTH_VID, 0x2012, ANY, 0xFFFF, 0x00}, DetectGMOWMouseVariant0},
        {{"Glorious Model D / D-", SINOWEALTH_VID, 0x0033, ANY, 0xFF00, ANY}, DetectSinowealthMouse},
        {{"Glorious Model O / O- Wireless", SINOWEALTH_VID, 0x2022, ANY, 0xFFFF, 0x01}, DetectGMOWMouseVariant1},
        {{"Glorious Model O / O- Wireless", SINOWEALTH_VID, 0x2011, ANY, 0xFFFF, 0x00}, DetectGMOWMouseVariant0},
        {{"Glorious Model O / O-", SINOWEALTH_VID, 0x0036, ANY, 0xFF00, ANY}, DetectSinowealthMouse},
        {{"Sinowealth Keyboard", SINOWEALTH_VID, 0x010C, 1, 0xFF00, 0x01}, DetectSinowealthKeyboard10c},
        {{"ZET Fury Pro", SINOWEALTH_VID, 0x1007, 1, 0xFF00, 0x01}, DetectZetFuryPro},
    };
    for(const SinowealthRegistration& r : rows)
    {
        HIDDeviceDetectorRegistrar(r.row.name, r.detect, r.row.vid, r.row.pid, r.row.interface, r.row.usage_page,
                                   r.row.usage, true, -1);
    }
    return true;
}();
}
