/*
 * Implements the whole plug-in interface, so that a variant supplies only PluginName(), through
 * the macro at the end. Load must come first: it stores the API pointer that Unload and the
 * profile load hooks use without a check. The virtual device made in Load lives until Unload takes
 * it back.
 */
#pragma once

// The body shared by the test plug-ins: a plug-in that registers one virtual
// device while loaded, echoes SDK commands reversed (type 2 answers with a
// false length) and keeps a little profile data. Each variant adds only its
// metadata.

#include <algorithm>
#include <atomic>
#include <new>

#include <QObject>

#include "LumivexPluginInterface.h"

class SamplePluginBase : public QObject, public LumivexPluginInterface
{
public:
    PluginInfo GetPluginInfo() override
    {
        PluginInfo info;
        info.Name            = PluginName();
        info.Description     = "A test plug-in with one virtual device";
        info.Version         = "1.2.3";
        info.Commit          = "abc1234";
        info.URL             = "https://127.0.0.1/plugin";
        info.Location        = 3;
        info.Label           = "Sample";
        info.ProtocolVersion = 7;
        QImage icon(16, 16, QImage::Format_RGB32);
        icon.fill(0x3366CC);
        info.Icon = icon;
        return info;
    }

    // The constant is compiled in, so each variant reports the version of the header it was built
    // against.
    unsigned int GetPluginAPIVersion() override { return LUMIVEX_PLUGIN_API_VERSION; }

    void Load(LumivexPluginAPIInterface* plugin_api) override
    {
        api = plugin_api;
        VirtualControllerDescription d;
        d.name        = PluginName() + " Device";
        d.vendor      = "Lumivex Tests";
        d.description = "Virtual test device";
        d.location    = "plugin";
        d.flags       = 0x4;
        d.type        = 5;
        mode direct;
        direct.name  = "Direct";
        direct.flags = 0x20;
        direct.color_mode = 1;
        d.modes.push_back(direct);
        zone strip;
        strip.name       = "Strip";
        // Count, minimum and maximum are all 3, which describes a strip of fixed size.
        strip.leds_count = 3;
        strip.leds_min   = 3;
        strip.leds_max   = 3;
        d.zones.push_back(strip);
        // The callback gets this pointer back as void*, so it must be stored as a
        // SamplePluginBase*, the type the lambda casts to; with two base classes, a pointer to
        // either base could hold another address.
        d.user_data   = this;
        d.update_leds = [](void* self) { static_cast<SamplePluginBase*>(self)->led_updates++; };
        device        = api->CreateVirtualController(&d);
        api->RegisterRGBController(reinterpret_cast<RGBController*>(device));
    }

    QWidget* GetWidget() override { return nullptr; }
    QMenu*   GetTrayMenu() override { return nullptr; }

    void Unload() override
    {
        // The list is read before the device is unregistered, so the log line tells whether the
        // host still had it at unload.
        std::vector<RGBController*> listed = api->GetRGBControllers();
        bool still = std::find(listed.begin(), listed.end(), reinterpret_cast<RGBController*>(device)) != listed.end();
        api->Log(__FILE__, __LINE__, 3, "[SamplePlugin] unloading, device listed: %s", still ? "yes" : "no");
        // Unregister before deleting, so that the host's list does not keep a pointer to a deleted
        // controller.
        api->UnregisterRGBController(reinterpret_cast<RGBController*>(device));
        api->DeleteVirtualController(reinterpret_cast<RGBController*>(device));
        device = nullptr;
    }

    void OnProfileAboutToLoad() override { api->Log(__FILE__, __LINE__, 3, "[SamplePlugin] profile about to load"); }

    void OnProfileLoad(nlohmann::json data) override
    {
        api->Log(__FILE__, __LINE__, 3, "[SamplePlugin] profile data %s", data.dump().c_str());
    }

    // The nested braces make a JSON object, not an array: for "Twin A" the result is
    // {"saved":"Twin A"}.
    nlohmann::json OnProfileSave() override { return {{"saved", PluginName()}}; }

    // `size` holds the request length on entry and the reply length on return. Replies come from
    // ::operator new and are not freed here, so they pass to the caller.
    unsigned char* OnSDKCommand(unsigned int packet_type, unsigned char* data, unsigned int* size) override
    {
        if(packet_type == 2)
        {
            // A reply that claims more bytes than it has.
            *size = 0xFFFFFFF0u;
            return static_cast<unsigned char*>(::operator new(4));
        }
        // Other types get no reply, and `size` keeps the request's length.
        if(packet_type != 1)
        {
            return nullptr;
        }
        unsigned char* reply = static_cast<unsigned char*>(::operator new(*size + 1));
        reply[0]             = 0xEE;
        // The old *size is still needed here, so it grows only afterwards. For type 1 with bytes
        // 01 02 03, the reply is EE 03 02 01 and the size goes from 3 to 4.
        std::reverse_copy(data, data + *size, reply + 1);
        *size += 1;
        return reply;
    }

    void OnProfileManagerUpdate(unsigned int) override {}
    void OnResourceManagerUpdate(unsigned int) override {}
    void OnSettingsManagerUpdate(unsigned int) override {}

protected:
    virtual std::string PluginName() = 0;

private:
    LumivexPluginAPIInterface* api    = nullptr;
    RGBController_Virtual*     device = nullptr;
    // Atomic, so that updates arriving on different threads are counted without a data race.
    std::atomic<int>           led_updates{0};
};

// One variant: class name, metadata file and plug-in name.
#define SAMPLE_PLUGIN_NAME(text) \
protected:                       \
    std::string PluginName() override { return text; }
