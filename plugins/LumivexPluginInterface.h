#pragma once

// What a plug-in library builds against: the description of a virtual
// device, the plug-in's record, the service object a plug-in is handed, the
// interface its root object exposes, and the manager's view for the host.
// Slot order and field order are part of the plug-in contract.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <QImage>
#include <QtPlugin>
#include <nlohmann/json.hpp>

#include "RGBControllerTypes.h"

class QMenu;
class QWidget;
class RGBController;
class RGBController_Virtual;

#define LUMIVEX_PLUGIN_API_VERSION 5
#define LumivexPluginInterface_IID "org.lumivex.LumivexPluginInterface"

// Filled in by the plug-in; the device copies what it needs and keeps no
// pointer to the record. Every callback may be null.
struct VirtualControllerDescription
{
    std::string       description;
    std::string       location;
    std::string       name;
    std::string       serial;
    std::string       vendor;
    std::string       version;
    std::string       configuration;
    int32_t           active_mode = 0;
    uint32_t          flags       = 0;
    uint32_t          type        = 0;
    std::vector<mode> modes;
    std::vector<zone> zones;
    std::vector<led>  leds;
    void*             user_data   = nullptr;
    void (*configure_zone)(void* user_data, uint32_t zone_idx)           = nullptr;
    void (*update_leds)(void* user_data)                                 = nullptr;
    void (*update_zone_leds)(void* user_data, uint32_t zone_idx)         = nullptr;
    void (*update_single_led)(void* user_data, uint32_t led_idx)         = nullptr;
    void (*update_mode)(void* user_data)                                 = nullptr;
    void (*save_mode)(void* user_data)                                   = nullptr;
    void (*update_zone_mode)(void* user_data, uint32_t zone_idx)         = nullptr;
    void (*set_configuration)(void* user_data)                           = nullptr;
    void (*set_zone_configuration)(void* user_data, uint32_t zone_idx)   = nullptr;
};

struct PluginInfo
{
    std::string Name;
    std::string Description;
    std::string Version;
    std::string Commit;
    std::string URL;
    QImage      Icon;
    // 0 top-level tabs, 1 devices, 2 information, 3 settings; others: no tab.
    int32_t     Location = 0;
    std::string Label;
    std::string TabIconText;
    QImage      TabIcon;
    uint32_t    ProtocolVersion = 0;
};

// The host's services, one object per plug-in entry.
class LumivexPluginAPIInterface
{
public:
    virtual void                        Log(const char* file, int line, unsigned int level, const char* fmt, ...)   = 0;
    virtual RGBController_Virtual*      CreateVirtualController(const VirtualControllerDescription* description)  = 0;
    virtual void                        DeleteVirtualController(RGBController* controller)                        = 0;
    virtual void                        RegisterRGBController(RGBController* controller)                          = 0;
    virtual void                        RegisterRGBControllerInThread(RGBController* controller)                  = 0;
    virtual void                        UnregisterRGBController(RGBController* controller)                        = 0;
    virtual void                        UpdateVirtualController(RGBController_Virtual* controller,
                                                                const VirtualControllerDescription* description)  = 0;
    virtual void                        UnregisterRGBControllerInThread(RGBController* controller)                = 0;
    virtual void                        ClearActiveProfile()                                                      = 0;
    virtual std::vector<std::string>    GetProfileList()                                                          = 0;
    virtual bool                        LoadProfile(std::string profile_name)                                     = 0;
    virtual bool                        SetPluginProfileData(std::string profile_name, std::string plugin_name,
                                                             nlohmann::json data)                                 = 0;
    virtual std::filesystem::path       GetConfigurationDirectory()                                               = 0;
    virtual bool                        GetDetectionEnabled()                                                     = 0;
    virtual unsigned int                GetDetectionPercent()                                                     = 0;
    virtual std::string                 GetDetectionString()                                                      = 0;
    virtual void                        RescanDevices()                                                           = 0;
    virtual void                        WaitForDetection()                                                        = 0;
    virtual std::vector<RGBController*> GetRGBControllers()                                                       = 0;
    virtual nlohmann::json              DeviceToJson(RGBController* controller)                                   = 0;
    virtual nlohmann::json              LedToJson(led value)                                                      = 0;
    virtual nlohmann::json              MatrixMapToJson(matrix_map value)                                         = 0;
    virtual nlohmann::json              ModeToJson(mode value)                                                    = 0;
    virtual nlohmann::json              SegmentToJson(segment value)                                              = 0;
    virtual nlohmann::json              ZoneToJson(zone value)                                                    = 0;
    virtual RGBController*              DeviceFromJson(nlohmann::json value)                                      = 0;
    virtual led                         LedFromJson(nlohmann::json value)                                         = 0;
    virtual matrix_map                  MatrixMapFromJson(nlohmann::json value)                                   = 0;
    virtual mode                        ModeFromJson(nlohmann::json value)                                        = 0;
    virtual segment                     SegmentFromJson(nlohmann::json value)                                     = 0;
    virtual zone                        ZoneFromJson(nlohmann::json value)                                        = 0;
    virtual bool                        MatchesDescription(RGBController* a, RGBController* b)                    = 0;
    virtual std::string                 GetDeviceTypeName(uint32_t type)                                          = 0;
    virtual bool                        ApplyModeIfCompatible(mode* device_mode, const mode* received_mode)       = 0;
    virtual nlohmann::json              GetSettings(std::string section)                                          = 0;
    virtual void                        SaveSettings()                                                            = 0;
    virtual void                        SetSettings(std::string section, nlohmann::json values)                   = 0;

protected:
    ~LumivexPluginAPIInterface() = default;
};

// The interface a plug-in's root object exposes. OnSDKCommand returns a buffer
// from the global operator new (or null); the host frees it with the global
// operator delete.
class LumivexPluginInterface
{
public:
    virtual ~LumivexPluginInterface() = default;

    virtual PluginInfo     GetPluginInfo()                                                      = 0;
    virtual unsigned int   GetPluginAPIVersion()                                                = 0;
    virtual void           Load(LumivexPluginAPIInterface* api)                                 = 0;
    virtual QWidget*       GetWidget()                                                          = 0;
    virtual QMenu*         GetTrayMenu()                                                        = 0;
    virtual void           Unload()                                                             = 0;
    virtual void           OnProfileAboutToLoad()                                               = 0;
    virtual void           OnProfileLoad(nlohmann::json profile_data)                           = 0;
    virtual nlohmann::json OnProfileSave()                                                      = 0;
    virtual unsigned char* OnSDKCommand(unsigned int packet_type, unsigned char* data, unsigned int* size) = 0;
    virtual void           OnProfileManagerUpdate(unsigned int update_code)                     = 0;
    virtual void           OnResourceManagerUpdate(unsigned int update_code)                    = 0;
    virtual void           OnSettingsManagerUpdate(unsigned int update_code)                    = 0;
};

Q_DECLARE_INTERFACE(LumivexPluginInterface, LumivexPluginInterface_IID)

// What the network server and the profile store use of the manager.
class PluginManagerInterface
{
public:
    virtual std::size_t                 GetPluginCount()                                                   = 0;
    virtual std::string                 GetPluginDescription(unsigned int plugin_idx)                      = 0;
    virtual std::string                 GetPluginName(unsigned int plugin_idx)                             = 0;
    virtual unsigned int                GetPluginProtocolVersion(unsigned int plugin_idx)                  = 0;
    virtual std::string                 GetPluginVersion(unsigned int plugin_idx)                          = 0;
    virtual std::vector<RGBController*> GetPluginControllers()                                             = 0;
    virtual void                        LoadPlugins()                                                      = 0;
    virtual void                        UnloadPlugins()                                                    = 0;
    virtual void                        OnProfileAboutToLoad()                                             = 0;
    virtual void                        LoadProfileData(nlohmann::json profile_data)                       = 0;
    virtual nlohmann::json              GetProfileData(std::vector<std::string> plugin_names)              = 0;
    virtual nlohmann::json              GetAllProfileData()                                                = 0;
    virtual unsigned char*              HandleSDKCommand(unsigned int plugin_idx, unsigned int packet_type,
                                                         unsigned char* data, unsigned int* size)          = 0;

protected:
    ~PluginManagerInterface() = default;
};
