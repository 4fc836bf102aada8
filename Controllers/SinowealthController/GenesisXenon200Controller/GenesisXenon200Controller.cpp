/*
 * Changes the mouse's lighting by patching five bytes of a settings report and then cycling a
 * second report so that they take effect. Both reports share one buffer in SetMode, and a failed
 * read ends the sequence at that point. The object holds the two HID handles until it is
 * destroyed.
 */
#include "GenesisXenon200Controller.h"

#include <array>

namespace
{
constexpr uint8_t     SETTINGS_REPORT_ID   = 4;
constexpr std::size_t SETTINGS_REPORT_SIZE = 154;
constexpr uint8_t     APPLY_REPORT_ID      = 8;
constexpr std::size_t APPLY_REPORT_SIZE    = 9;

enum SettingsOffset : std::size_t
{
    MODE  = 93,
    VALUE = 96,
    RED   = 97,
    GREEN = 98,
    BLUE  = 99,
};
}

GenesisXenon200Controller::GenesisXenon200Controller(hid_device* report4_handle, hid_device* report8_handle,
                                                     std::string path, std::string name)
    : report4_handle(report4_handle), report8_handle(report8_handle), location(std::move(path)),
      name(std::move(name))
{
}

GenesisXenon200Controller::~GenesisXenon200Controller()
{
    // When one handle serves both reports it must be closed only once, so the second close is left
    // to the branch below.
    if(report8_handle && report8_handle != report4_handle)
    {
        hid_close(report8_handle);
    }
    if(report4_handle)
    {
        hid_close(report4_handle);
    }
}

std::string GenesisXenon200Controller::GetName() const
{
    return name;
}

std::string GenesisXenon200Controller::GetLocation() const
{
    return "HID: " + location;
}

void GenesisXenon200Controller::SetMode(uint8_t mode, uint8_t value, rgb_color color)
{
    if(!report4_handle)
    {
        return;
    }

    // Everything but the lighting bytes goes back as the mouse sent it.
    std::array<uint8_t, SETTINGS_REPORT_SIZE> buf{};
    // hidapi takes the report number from the first byte, so it has to be set before the read.
    buf[0] = SETTINGS_REPORT_ID;
    if(hid_get_feature_report(report4_handle, buf.data(), SETTINGS_REPORT_SIZE) < 0)
    {
        // Without the current contents a write would replace all the other settings with zeros.
        return;
    }
    buf[0]     = SETTINGS_REPORT_ID;
    buf[MODE]  = mode;
    buf[VALUE] = value;
    buf[RED]   = RGBGetRValue(color);
    buf[GREEN] = RGBGetGValue(color);
    buf[BLUE]  = RGBGetBValue(color);
    hid_send_feature_report(report4_handle, buf.data(), SETTINGS_REPORT_SIZE);

    // Report 8 read and written back unchanged makes the mouse take the new settings.
    if(!report8_handle)
    {
        return;
    }
    // The buffer is reused: the read replaces its first 9 bytes, and only those are sent, so the
    // rest of report 4 does not matter.
    buf[0] = APPLY_REPORT_ID;
    if(hid_get_feature_report(report8_handle, buf.data(), APPLY_REPORT_SIZE) < 0)
    {
        return;
    }
    hid_send_feature_report(report8_handle, buf.data(), APPLY_REPORT_SIZE);
}
