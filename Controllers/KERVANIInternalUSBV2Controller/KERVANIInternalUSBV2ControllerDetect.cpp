#include "KERVANIInternalUSBV2ControllerDetect.h"

#include "Clock.h"
#include "hid/HidShutdown.h"
#include "KERVANIInternalUSBV2Controller.h"
#include "LogManager.h"
#include "RGBController_KERVANIInternalUSBV2.h"
#include "StringUtils.h"
#include "dmiinfo/dmiinfo.h"
#include "serial/serial_port.h"

#include <memory>

namespace
{
constexpr const char* COMPONENT          = "[KERVANIInternalUSBV2ControllerDetect]";
constexpr const char* BRAND_WORD         = "KERVANI";
constexpr std::size_t MIN_VENDOR_LENGTH  = 7;
// The MCU may still be booting or held by another program.
constexpr int         HID_OPEN_TRIES     = 5;
constexpr long long   HID_OPEN_RETRY_MS  = 400;
constexpr int         CDC_BAUD           = 115200;

bool IsBrandBoard()
{
    DMIInfo     dmi;
    std::string manufacturer = AsciiUpper(dmi.GetManufacturer());
    if(manufacturer.size() < MIN_VENDOR_LENGTH || manufacturer.find(BRAND_WORD) == std::string::npos)
    {
        LOG_INFO("%s KERVANI Internal USB ControllerV2 not found,error manufacturer name:%s", COMPONENT,
                 manufacturer.c_str());
        return false;
    }
    return true;
}

HidDevice OpenHid(const char* path)
{
    for(int attempt = 0; attempt < HID_OPEN_TRIES; attempt++)
    {
        if(IsHidShutdownRequested())
        {
            break;
        }
        HidDevice dev = HidDevice::OpenPath(path);
        if(!dev)
        {
            Clock::SleepMs(HID_OPEN_RETRY_MS);
            continue;
        }
        if(IsHidShutdownRequested())
        {
            break;    // the handle closes here
        }
        return dev;
    }
    return HidDevice();
}

std::unique_ptr<serial_port> OpenCdcPort(const std::vector<std::string>& ports)
{
    if(ports.empty())
    {
        LOG_WARNING("%s KERVANI device found but no serial port detected - Direct mode will be unavailable", COMPONENT);
        return nullptr;
    }
    if(ports.size() > 1)
    {
        LOG_WARNING("%s Multiple serial ports found for KERVANI device, using first one", COMPONENT);
    }

    auto port = std::make_unique<serial_port>();
    if(!port->serial_open(ports[0].c_str(), CDC_BAUD))
    {
        LOG_WARNING("%s Failed to open serial port %s - Direct mode will be unavailable. HID modes will still work.",
                    COMPONENT, ports[0].c_str());
        port->serial_close();
        return nullptr;
    }
    port->serial_set_dtr(true);
    port->serial_set_rts(true);
    port->serial_flush_rx();
    port->serial_flush_tx();
    LOG_INFO("%s CDC direct port opened: %s (DTR=1 RTS=1)", COMPONENT, ports[0].c_str());
    return port;
}
}

DetectedControllers DetectKERVANIInternalUSBV2ControllersWithLookup(hid_device_info* info, const std::string& /*name*/,
                                                                    const KERVANISerialPortLookup& find_ports)
{
    if(!info || !info->path || !IsBrandBoard())
    {
        return {};
    }
    LOG_INFO("%s Pass manufacture name check.Start to init HID and CDC interface", COMPONENT);

    HidDevice dev = OpenHid(info->path);
    if(!dev)
    {
        LOG_WARNING("%s HID open failed after retries; controller is busy or MCU is not ready", COMPONENT);
        return {};
    }

    std::unique_ptr<serial_port> port = OpenCdcPort(
        find_ports ? find_ports(KERVANIInternalUSBV2Controller::USB_VID, KERVANIInternalUSBV2Controller::USB_PID)
                   : std::vector<std::string>());

    // The handshake runs in the controller's constructor.
    auto controller = std::make_unique<KERVANIInternalUSBV2Controller>(dev.Release(), info->path, std::move(port));
    auto adapter    = std::make_unique<RGBController_KERVANIInternalUSBV2>(controller.release());
    if(adapter->GetControllerZoneCount() == 0)
    {
        LOG_WARNING("%s Controller initialized with 0 zones; hiding it until re-detected", COMPONENT);
        return {};
    }
    return {adapter.release()};
}

DetectedControllers DetectKERVANIInternalUSBV2Controllers(hid_device_info* info, const std::string& name)
{
    return DetectKERVANIInternalUSBV2ControllersWithLookup(info, name, find_usb_serial_port);
}

namespace
{
HIDDeviceDetectorRegistrar kervani_internal_usb_v2_registrar("KERVANI Internal USB ControllerV2",
                                                             DetectKERVANIInternalUSBV2Controllers,
                                                             KERVANIInternalUSBV2Controller::USB_VID,
                                                             KERVANIInternalUSBV2Controller::USB_PID, -1, -1, -1, true,
                                                             -1);
// Per-LED frames go over the controller's USB serial port.
CompanionSerialPortRegistrar kervani_internal_usb_v2_serial("KERVANI Internal USB ControllerV2",
                                                            KERVANIInternalUSBV2Controller::USB_VID,
                                                            KERVANIInternalUSBV2Controller::USB_PID);
}
