// The manual device types, registered from one table so that the Add Device
// menu and the list follow its order whatever the link order.
#include "DebugSettingsEntry.h"
#include "ManualDeviceEntry.h"
#include "NanoleafSettingsEntry.h"
#include "NetworkLampEntries.h"
#include "PhilipsHueSettingsEntry.h"
#include "StreamingEntries.h"

namespace
{
struct TypeRow
{
    const char*              name;
    const char*              section;
    ManualDeviceEntryFactory factory;
};

const bool registered = []() {
    const TypeRow rows[] = {
        {"DDP (Distributed Display Protocol)", "DDPDevices", MakeEntryFactory<DDPSettingsEntry>()},
        {"Debug Device", "DebugDevices", MakeEntryFactory<DebugSettingsEntry>()},
        {"DMX", "DMXDevices", MakeEntryFactory<DMXSettingsEntry>()},
        {"E1.31", "E131Devices", MakeEntryFactory<E131SettingsEntry>()},
        {"Elgato Key Light", "ElgatoKeyLightDevices", MakeEntryFactory<ElgatoKeyLightSettingsEntry>()},
        {"Elgato Light Strip", "ElgatoLightStripDevices", MakeEntryFactory<ElgatoLightStripSettingsEntry>()},
        {"Govee", "GoveeDevices", MakeEntryFactory<GoveeSettingsEntry>()},
        {"Kasa Smart", "KasaSmartDevices", MakeEntryFactory<KasaSmartSettingsEntry>()},
        {"LIFX", "LIFXDevices", MakeEntryFactory<LIFXSettingsEntry>()},
        {"Nanoleaf", "NanoleafDevices", NanoleafEntryFactory},
        {"Philips Hue", "PhilipsHueDevices", MakeEntryFactory<PhilipsHueSettingsEntry>()},
        {"Philips Wiz", "PhilipsWizDevices", MakeEntryFactory<PhilipsWizSettingsEntry>()},
        {"QMK (Lumivex Protocol)", "QMKLumivexDevices", MakeEntryFactory<QMKLMVXSettingsEntry>()},
        {"QMK (VialRGB Protocol)", "QMKVialRGBDevices", MakeEntryFactory<QMKVialRGBSettingsEntry>()},
        {"Serial Device", "LEDStripDevices", MakeEntryFactory<SerialSettingsEntry>()},
        {"Yeelight", "YeelightDevices", MakeEntryFactory<YeelightSettingsEntry>()},
    };
    for(const TypeRow& row : rows)
    {
        ManualDeviceTypeRegistrar(row.name, row.section, row.factory);
    }
    return true;
}();
} // namespace

// Referenced by the page so that a static link keeps this table.
bool ManualDeviceTypesRegistered()
{
    return registered;
}
