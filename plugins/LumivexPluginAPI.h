#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "LumivexPluginInterface.h"

class LogManager;
class PluginManager;
class ProfileManager;
class ResourceManager;
class SettingsManager;

// The service object of one plug-in entry: forwards to the managers and keeps
// the devices its plug-in created and registered.
class LumivexPluginAPI final : public LumivexPluginAPIInterface
{
public:
    LumivexPluginAPI();
    // Waits (bounded) for its register and unregister threads, then destroys
    // the devices it still owns.
    ~LumivexPluginAPI();

    LumivexPluginAPI(const LumivexPluginAPI&)            = delete;
    LumivexPluginAPI& operator=(const LumivexPluginAPI&) = delete;

    void                        Log(const char* file, int line, unsigned int level, const char* fmt, ...) override;
    RGBController_Virtual*      CreateVirtualController(const VirtualControllerDescription* description) override;
    void                        DeleteVirtualController(RGBController* controller) override;
    void                        RegisterRGBController(RGBController* controller) override;
    void                        RegisterRGBControllerInThread(RGBController* controller) override;
    void                        UnregisterRGBController(RGBController* controller) override;
    void                        UpdateVirtualController(RGBController_Virtual* controller,
                                                        const VirtualControllerDescription* description) override;
    void                        UnregisterRGBControllerInThread(RGBController* controller) override;
    void                        ClearActiveProfile() override;
    std::vector<std::string>    GetProfileList() override;
    bool                        LoadProfile(std::string profile_name) override;
    bool                        SetPluginProfileData(std::string profile_name, std::string plugin_name, nlohmann::json data) override;
    std::filesystem::path       GetConfigurationDirectory() override;
    bool                        GetDetectionEnabled() override;
    unsigned int                GetDetectionPercent() override;
    std::string                 GetDetectionString() override;
    void                        RescanDevices() override;
    void                        WaitForDetection() override;
    std::vector<RGBController*> GetRGBControllers() override;
    nlohmann::json              DeviceToJson(RGBController* controller) override;
    nlohmann::json              LedToJson(led value) override;
    nlohmann::json              MatrixMapToJson(matrix_map value) override;
    nlohmann::json              ModeToJson(mode value) override;
    nlohmann::json              SegmentToJson(segment value) override;
    nlohmann::json              ZoneToJson(zone value) override;
    RGBController*              DeviceFromJson(nlohmann::json value) override;
    led                         LedFromJson(nlohmann::json value) override;
    matrix_map                  MatrixMapFromJson(nlohmann::json value) override;
    mode                        ModeFromJson(nlohmann::json value) override;
    segment                     SegmentFromJson(nlohmann::json value) override;
    zone                        ZoneFromJson(nlohmann::json value) override;
    bool                        MatchesDescription(RGBController* a, RGBController* b) override;
    std::string                 GetDeviceTypeName(uint32_t type) override;
    bool                        ApplyModeIfCompatible(mode* device_mode, const mode* received_mode) override;
    nlohmann::json              GetSettings(std::string section) override;
    void                        SaveSettings() override;
    void                        SetSettings(std::string section, nlohmann::json values) override;

    // Copies of the two device lists, taken under their lock.
    std::vector<RGBController*> GetRegisteredControllers();
    std::vector<RGBController*> GetCreatedControllers();
    // Takes every registered device off the device list (its plug-in is about
    // to go) and rebuilds the list; true when there was one.
    bool                        UnregisterAll();
    // Makes the hooks of every created device do nothing: the plug-in's code is gone.
    void                        DetachCreatedControllers();

private:
    bool Created(RGBController* controller);
    void RunInThread(void (LumivexPluginAPIInterface::*operation)(RGBController*), RGBController* controller);

    std::vector<RGBController*> created_controllers;
    std::vector<RGBController*> registered_controllers;
    LogManager*                 log_manager;
    PluginManager*              plugin_manager;
    ProfileManager*             profile_manager;
    ResourceManager*            resource_manager;
    SettingsManager*            settings_manager;

    // Guards both device lists; never held while the device list is rebuilt.
    std::mutex                  lists_mutex;
    std::atomic<int>            running_threads{0};
};
