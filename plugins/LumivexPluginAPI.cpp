#include "LumivexPluginAPI.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <thread>

#include "ControllerRelease.h"
#include "DetachedThread.h"
#include "LogManager.h"
#include "ModeValidation.h"
#include "ProfileManager.h"
#include "RGBControllerJSON.h"
#include "RGBController_Virtual.h"
#include "ResourceManager.h"
#include "SettingsManager.h"
#include "StringUtils.h"

namespace
{
// How long the destructor waits for register and unregister threads.
constexpr auto THREAD_WAIT_LIMIT = std::chrono::seconds(5);

void Forget(std::vector<RGBController*>& list, RGBController* controller, bool every)
{
    if(every)
    {
        list.erase(std::remove(list.begin(), list.end(), controller), list.end());
        return;
    }
    auto found = std::find(list.begin(), list.end(), controller);
    if(found != list.end())
    {
        list.erase(found);
    }
}
}

LumivexPluginAPI::LumivexPluginAPI()
{
    resource_manager = ResourceManager::Get();
    log_manager      = resource_manager->GetLogManager();
    plugin_manager   = resource_manager->GetPluginManager();
    profile_manager  = resource_manager->GetProfileManager();
    settings_manager = resource_manager->GetSettingsManager();
}

LumivexPluginAPI::~LumivexPluginAPI()
{
    auto deadline = std::chrono::steady_clock::now() + THREAD_WAIT_LIMIT;
    while(running_threads.load() > 0 && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::vector<RGBController*> owned;
    {
        std::lock_guard<std::mutex> lock(lists_mutex);
        owned.swap(created_controllers);
        registered_controllers.clear();
    }
    ReleaseControllers(std::move(owned));
}

void LumivexPluginAPI::Log(const char* file, int line, unsigned int level, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    log_manager->AppendV(file, line, level, fmt, args);
    va_end(args);
}

RGBController_Virtual* LumivexPluginAPI::CreateVirtualController(const VirtualControllerDescription* description)
{
    if(description == nullptr)
    {
        return nullptr;
    }
    RGBController_Virtual* controller = new RGBController_Virtual(description);
    std::lock_guard<std::mutex> lock(lists_mutex);
    created_controllers.push_back(controller);
    return controller;
}

bool LumivexPluginAPI::Created(RGBController* controller)
{
    std::lock_guard<std::mutex> lock(lists_mutex);
    return std::find(created_controllers.begin(), created_controllers.end(), controller) != created_controllers.end();
}

void LumivexPluginAPI::DeleteVirtualController(RGBController* controller)
{
    if(controller == nullptr)
    {
        return;
    }
    bool was_registered = false;
    bool created        = false;
    {
        std::lock_guard<std::mutex> lock(lists_mutex);
        created = std::find(created_controllers.begin(), created_controllers.end(), controller) != created_controllers.end();
        was_registered = std::find(registered_controllers.begin(), registered_controllers.end(), controller)
                      != registered_controllers.end();
        if(created)
        {
            Forget(registered_controllers, controller, true);
            Forget(created_controllers, controller, true);
        }
    }
    // Logged with no lock held: log listeners may call back in.
    if(!created)
    {
        log_manager->Append(__FILE__, __LINE__, LL_ERROR,
                            "[PluginManager] Attempted to delete an RGBController that was not created by this plugin API instance.");
        return;
    }
    // A device still listed is taken off the list before it goes.
    if(was_registered)
    {
        controller->ClearUpdateCallbacks();
        resource_manager->UpdateDeviceList();
    }
    auto* device = static_cast<RGBController_Virtual*>(controller);
    if(device->InCallback())
    {
        // Asked from inside one of its own functions (on its update thread, as
        // a rule): that thread cannot join itself, and the hook returns into
        // the device. It calls no plug-in code any more and goes once the hook
        // has returned.
        device->DetachCallbacks();
        running_threads++;
        StartDetachedThread([this, device] {
            ReleaseController(device);
            running_threads--;
        });
        return;
    }
    ReleaseController(controller);
}

void LumivexPluginAPI::RegisterRGBController(RGBController* controller)
{
    if(controller == nullptr)
    {
        return;
    }
    log_manager->Append(__FILE__, __LINE__, LL_INFO, "[PluginManager] Registering RGB controller %s",
                        LoggedValue(controller->GetName()).c_str());
    // Logged with no lock held: log listeners may call back in.
    if(!Created(controller))
    {
        log_manager->Append(__FILE__, __LINE__, LL_ERROR,
                            "[PluginManager] Attempted to register an RGBController that was not created by this plugin API instance.");
        return;
    }
    {
        std::lock_guard<std::mutex> lock(lists_mutex);
        if(std::find(created_controllers.begin(), created_controllers.end(), controller) == created_controllers.end())
        {
            return;
        }
        {
            std::unique_lock<std::shared_mutex> data_lock(controller->access_mutex);
            controller->flags = (controller->flags & ~uint32_t(CONTROLLER_FLAG_REMOTE)) | CONTROLLER_FLAG_LOCAL;
        }
        // Listed once, however often it is registered.
        if(std::find(registered_controllers.begin(), registered_controllers.end(), controller) == registered_controllers.end())
        {
            registered_controllers.push_back(controller);
        }
    }
    resource_manager->UpdateDeviceList();
}

void LumivexPluginAPI::UnregisterRGBController(RGBController* controller)
{
    if(controller == nullptr)
    {
        return;
    }
    log_manager->Append(__FILE__, __LINE__, LL_INFO, "[PluginManager] Unregistering RGB controller %s",
                        controller->GetName().c_str());
    bool own = false;
    {
        std::lock_guard<std::mutex> lock(lists_mutex);
        own = std::find(created_controllers.begin(), created_controllers.end(), controller) != created_controllers.end();
        Forget(registered_controllers, controller, false);
    }
    // The listeners of a device that another owner holds are left alone.
    if(own)
    {
        controller->ClearUpdateCallbacks();
    }
    resource_manager->UpdateDeviceList();
}

void LumivexPluginAPI::RunInThread(void (LumivexPluginAPIInterface::*operation)(RGBController*), RGBController* controller)
{
    running_threads++;
    StartDetachedThread([this, operation, controller] {
        (static_cast<LumivexPluginAPIInterface*>(this)->*operation)(controller);
        running_threads--;
    });
}

void LumivexPluginAPI::RegisterRGBControllerInThread(RGBController* controller)
{
    RunInThread(&LumivexPluginAPIInterface::RegisterRGBController, controller);
}

void LumivexPluginAPI::UnregisterRGBControllerInThread(RGBController* controller)
{
    RunInThread(&LumivexPluginAPIInterface::UnregisterRGBController, controller);
}

void LumivexPluginAPI::UpdateVirtualController(RGBController_Virtual* controller, const VirtualControllerDescription* description)
{
    if(controller != nullptr)
    {
        controller->SetDescription(description);
    }
}

std::vector<RGBController*> LumivexPluginAPI::GetRegisteredControllers()
{
    std::lock_guard<std::mutex> lock(lists_mutex);
    return registered_controllers;
}

std::vector<RGBController*> LumivexPluginAPI::GetCreatedControllers()
{
    std::lock_guard<std::mutex> lock(lists_mutex);
    return created_controllers;
}

bool LumivexPluginAPI::UnregisterAll()
{
    std::vector<RGBController*> listed;
    {
        std::lock_guard<std::mutex> lock(lists_mutex);
        listed.swap(registered_controllers);
    }
    for(RGBController* controller : listed)
    {
        controller->ClearUpdateCallbacks();
    }
    if(!listed.empty())
    {
        resource_manager->UpdateDeviceList();
    }
    return !listed.empty();
}

void LumivexPluginAPI::DetachCreatedControllers()
{
    for(RGBController* controller : GetCreatedControllers())
    {
        static_cast<RGBController_Virtual*>(controller)->DetachCallbacks();
    }
}

// ---- Profiles, detection and devices
void                     LumivexPluginAPI::ClearActiveProfile() { profile_manager->ClearActiveProfile(); }
std::vector<std::string> LumivexPluginAPI::GetProfileList() { return profile_manager->GetProfileList(); }
bool                     LumivexPluginAPI::LoadProfile(std::string name) { return profile_manager->LoadProfile(name); }

bool LumivexPluginAPI::SetPluginProfileData(std::string profile_name, std::string plugin_name, nlohmann::json data)
{
    return profile_manager->SetPluginProfileData(std::move(profile_name), std::move(plugin_name), std::move(data));
}

std::filesystem::path LumivexPluginAPI::GetConfigurationDirectory() { return resource_manager->GetConfigurationDirectory(); }
bool                  LumivexPluginAPI::GetDetectionEnabled() { return resource_manager->GetDetectionEnabled(); }
unsigned int LumivexPluginAPI::GetDetectionPercent() { return static_cast<unsigned int>(resource_manager->GetDetectionPercent()); }
std::string  LumivexPluginAPI::GetDetectionString() { return resource_manager->GetDetectionString(); }
void         LumivexPluginAPI::RescanDevices() { resource_manager->RescanDevices(); }
void         LumivexPluginAPI::WaitForDetection() { resource_manager->WaitForDetection(); }
std::vector<RGBController*> LumivexPluginAPI::GetRGBControllers() { return resource_manager->CopyRGBControllers(); }

// ---- JSON records
nlohmann::json LumivexPluginAPI::DeviceToJson(RGBController* controller) { return ::DeviceToJson(controller); }
nlohmann::json LumivexPluginAPI::LedToJson(led value) { return ::LedToJson(value); }
nlohmann::json LumivexPluginAPI::MatrixMapToJson(matrix_map value) { return ::MatrixMapToJson(value); }
nlohmann::json LumivexPluginAPI::ModeToJson(mode value) { return ::ModeToJson(value); }
nlohmann::json LumivexPluginAPI::SegmentToJson(segment value) { return ::SegmentToJson(value); }
nlohmann::json LumivexPluginAPI::ZoneToJson(zone value) { return ::ZoneToJson(value); }

RGBController* LumivexPluginAPI::DeviceFromJson(nlohmann::json value)
{
    RGBController_Dummy* controller = new RGBController_Dummy();
    try
    {
        ::DeviceFromJson(value, controller);
    }
    catch(...)
    {
        delete controller;
        throw;
    }
    return controller;
}

led        LumivexPluginAPI::LedFromJson(nlohmann::json value) { return ::LedFromJson(value); }
matrix_map LumivexPluginAPI::MatrixMapFromJson(nlohmann::json value) { return ::MatrixMapFromJson(value); }
mode       LumivexPluginAPI::ModeFromJson(nlohmann::json value) { return ::ModeFromJson(value); }
segment    LumivexPluginAPI::SegmentFromJson(nlohmann::json value) { return ::SegmentFromJson(value); }
zone       LumivexPluginAPI::ZoneFromJson(nlohmann::json value) { return ::ZoneFromJson(value); }

bool LumivexPluginAPI::MatchesDescription(RGBController* a, RGBController* b)
{
    return a != nullptr && a->MatchesDescription(b);
}

std::string LumivexPluginAPI::GetDeviceTypeName(uint32_t type) { return ::GetDeviceTypeName(type); }

bool LumivexPluginAPI::ApplyModeIfCompatible(mode* device_mode, const mode* received_mode)
{
    return device_mode != nullptr && received_mode != nullptr && ::ApplyModeIfCompatible(*device_mode, *received_mode);
}

// ---- Settings
nlohmann::json LumivexPluginAPI::GetSettings(std::string section) { return settings_manager->GetSettings(section); }
void           LumivexPluginAPI::SaveSettings() { settings_manager->SaveSettings(); }
void LumivexPluginAPI::SetSettings(std::string section, nlohmann::json values)
{
    settings_manager->SetSettings(section, values, false);
}
