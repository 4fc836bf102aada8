#pragma once

// The first-generation Corsair peripheral protocol (keyboards, mice,
// mousemats and the ST100 headset stand): 65-byte output reports. At
// construction the device is asked what it is, then put under software
// control; afterwards it takes colour frames or one stored effect.

#include "Controllers/Common/HidReportDevice.h"
#include "CorsairPeripheralTables.h"
#include "RGBControllerTypes.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class CorsairPeripheralController : public HidFamilyController
{
public:
    // Asks for the firmware information (up to 10 times) and runs the
    // start-up sequence; a device that never names a valid kind is left
    // with DEVICE_TYPE_UNKNOWN.
    CorsairPeripheralController(hid_device* dev_handle, const char* path, const std::string& dev_name);

    // Every report is this long, report id 0 first.
    static constexpr std::size_t REPORT_SIZE         = 65;
    static constexpr int         FIRMWARE_ATTEMPTS   = 10;
    static constexpr int         FIRMWARE_TIMEOUT_MS = 1000;

    device_type GetDeviceType() const { return type; }
    int         GetLogicalLayout() const { return logical_layout; }
    int         GetKeyboardModel() const { return keyboard_model; }
    std::string GetFirmwareString() const { return firmware_version; }
    std::string GetName() const { return name; }

    // One LED update: one colour per LED, in the adapter's LED order.
    void SetLEDs(const std::vector<rgb_color>& colors);
    // Stores one hardware effect; the first two colours are its colours.
    void SetHardwareMode(int effect, unsigned int color_mode, const std::vector<rgb_color>& colors,
                         unsigned int speed, unsigned int direction, uint8_t brightness);
    // true: the start-up sequence again (software control); false: hardware control.
    void SwitchMode(bool software);

private:
    using Report = std::array<uint8_t, REPORT_SIZE>;
    using Plane  = std::array<uint8_t, CORSAIR_PERIPHERAL_PLANE_SIZE>;

    // One output report: report id 0, `bytes` from byte 1, zeros after.
    void Send(std::initializer_list<uint8_t> bytes);
    void ReadFirmwareInfo();
    void TakeFirmwareReply(const Report& reply, std::size_t shift);
    bool IsKeyModeModel() const;
    void SendSoftwareControl();
    void SendStartup();
    void SendKeyModeTable();
    void SendKeyboardFrame(const std::vector<rgb_color>& colors);
    void SendPlane(const Plane& plane, uint8_t plane_id);
    void SendZoneColors(const std::vector<rgb_color>& colors);
    void SendMouseColors(const std::vector<rgb_color>& colors);
    void SendPadColors(const std::vector<rgb_color>& colors);

    std::string firmware_version;
    device_type type           = DEVICE_TYPE_UNKNOWN;
    int         logical_layout = 0;
    int         keyboard_model = 0;
};
