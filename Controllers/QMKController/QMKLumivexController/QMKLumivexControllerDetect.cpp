/*
 * Turns the HID interface of a keyboard listed in the settings into a lighting device that speaks
 * its protocol revision. A static initialiser registers the dynamic detector, which in turn
 * registers one HID detector per listed keyboard. Detection opens the device, asks for its
 * protocol version and builds the matching pair of controller and adapter. The open handle belongs
 * to the controller once one is constructed; on the other paths it is closed here.
 */
#include "QMKLumivexControllerDetect.h"

#include "Controllers/QMKController/QMKListedKeyboards.h"
#include "LogManager.h"
#include "QMKLumivexController.h"
#include "RGBController_QMKLumivex.h"

#include <memory>

const char* const QMK_LUMIVEX_OFFICIAL_FIRMWARE_URL = "";
const char* const QMK_LUMIVEX_SONIX_FIRMWARE_URL    = "";

namespace
{
template <class Controller, class Adapter, class... Save>
RGBController* Build(hid_device* dev, const char* path, Save... save)
{
    // The constructor already queries device and mode information, so Answered() is meaningful at
    // once. On the null return the unique_ptr destroys the controller, which closes the handle; on
    // success the adapter receives the raw pointer.
    auto controller = std::make_unique<Controller>(dev, path);
    if(!controller->Answered())
    {
        LOG_WARNING("[QMK Lumivex] %s stopped answering during detection; no device is built", path);
        return nullptr;
    }
    return new Adapter(controller.release(), save...);
}
}

DetectedControllers DetectQMKLumivexControllers(hid_device_info* info, const std::string&)
{
    if(!info || !info->path)
    {
        return {};
    }
    hid_device* dev = hid_open_path(info->path);
    if(!dev)
    {
        return {};
    }
    // -1 means that no reply came, 0 that a reply came whose version byte is 0, hence the two
    // separate warnings.
    int            version = QMKLumivexProbeVersion(dev, info->path);
    RGBController* device  = nullptr;
    switch(version)
    {
    case -1:
        LOG_WARNING("[QMK Lumivex] Detection failed - %s does not answer", info->path);
        break;
    case 0:
        LOG_WARNING("[QMK Lumivex] Detection failed - the detected keyboard does not have the Lumivex protocol "
                    "feature enabled! \nPlease make sure your keyboard supports RGB Matrix, add LUMIVEX_ENABLE = yes "
                    "to the rules.mk inside your keymap folder, compile and flash again!");
        break;
    case 9:
        device = Build<QMKLumivexRev9Controller, RGBController_QMKLumivexRev9>(dev, info->path);
        // Returns even when nothing was built: the controller's destructor has closed the handle
        // by then, and breaking out to hid_close would close it twice.
        return device ? DetectedControllers{device} : DetectedControllers{};
    // Version 10 gets no device and no log line; the handle is just closed.
    case 10:
        break;
    case 11:
    case 12:
        // Both versions share one pair of classes; the last argument is false for 11 and true for
        // 12.
        device = Build<QMKLumivexRevBController, RGBController_QMKLumivexRevB>(dev, info->path, version == 12);
        return device ? DetectedControllers{device} : DetectedControllers{};
    case 13:
        device = Build<QMKLumivexRevDController, RGBController_QMKLumivexRevD>(dev, info->path, true);
        return device ? DetectedControllers{device} : DetectedControllers{};
    case 14:
        device = Build<QMKLumivexRevDController, RGBController_QMKLumivexRevE>(dev, info->path, true);
        return device ? DetectedControllers{device} : DetectedControllers{};
    default:
        // With -1 and 0 handled above, this takes versions 1 to 8; the other branch takes 15 to
        // 255, the version being a single reply byte.
        if(version < 9)
        {
            LOG_WARNING("[QMK Lumivex] Detection failed - the detected keyboard is using an outdated protocol "
                        "version %i. Please update to to the update to the latest version of QMK-Lumivex! \n"
                        "For officaly supported QMK boards grab <a href=\"%s\">url</a> \n"
                        "For Sonix boards grab <a href=\"%s\">url</a>",
                        version, QMK_LUMIVEX_OFFICIAL_FIRMWARE_URL, QMK_LUMIVEX_SONIX_FIRMWARE_URL);
        }
        else
        {
            LOG_WARNING("[QMK Lumivex] Detection failed - the detected keyboard is using version protocol %i which "
                        "is not supported by this Lumivex build. Please update Lumivex!",
                        version);
        }
        break;
    }
    hid_close(dev);
    return {};
}

void DetectQMKLumivexDynamic()
{
    // The base controller reads its packet size and delay from the section of this same name, so
    // both places must change together.
    RegisterListedQMKKeyboards("QMKLumivexDevices", DetectQMKLumivexControllers, 1);
}

namespace
{
bool RegisterQMKLumivexDynamic()
{
    DetectionManager::Get()->RegisterDynamicDetector("QMK Lumivex Devices", DetectQMKLumivexDynamic);
    return true;
}

[[maybe_unused]] const bool qmk_lumivex_registered = RegisterQMKLumivexDynamic();
}
