/*
 * Probes one fixed address on each bus that the motherboard scan hands over, and builds the
 * controller and adapter pair for the firmware generation found there. Data flows in one
 * direction: a quick write shows whether anything answers, the version register is read, and its
 * major number picks the pair. A bus with no answer, an unreadable version or an unknown major
 * gives a null pointer. The detection function is registered by a static object at the end.
 */
#include "ASRockSMBusControllerDetect.h"

#include "ASRockASRRGBSMBusController.h"
#include "ASRockSMBusChip.h"
#include "ASRockPolychromeV1SMBusController/ASRockPolychromeV1SMBusController.h"
#include "ASRockPolychromeV1SMBusController/RGBController_ASRockPolychromeV1SMBus.h"
#include "ASRockPolychromeV2SMBusController/ASRockPolychromeV2SMBusController.h"
#include "ASRockPolychromeV2SMBusController/RGBController_ASRockPolychromeV2SMBus.h"
#include "Controllers/Common/MotherboardSMBusScan.h"
#include "LogManager.h"
#include "RGBController_ASRockASRRGBSMBus.h"
#include "i2c_smbus.h"
#include "i2c_smbus_filters.h"

#include <cstdint>
#include <memory>

namespace
{
const char* const TAG    = "ASRock SMBus Detectector";
const char* const VENDOR = "ASRock";

constexpr uint8_t ASROCK_BOARD_ADDRESS = 0x6A;
constexpr uint8_t REG_FIRMWARE_VERSION = 0x00;
constexpr int     VERSION_BYTES        = 2;

enum FirmwareMajor : uint8_t
{
    FIRMWARE_ASR_RGB       = 1,
    FIRMWARE_POLYCHROME_V1 = 2,
    FIRMWARE_POLYCHROME_V2 = 3,
};

struct FirmwareVersion
{
    uint8_t major = 0;
    uint8_t minor = 0;
};

// A result of any length other than two bytes, a negative error included, becomes version 0.0. No
// FirmwareMajor value is 0, so BuildForFirmware turns that into a null pointer without a separate
// error path.
FirmwareVersion ReadFirmwareVersion(i2c_smbus_interface* bus)
{
    LOG_DEBUG("[%s] Reading back device firmware version", TAG);
    // In an SMBus block read the device chooses the length, up to 32 bytes, so the buffer has room
    // for a full block although only two bytes are accepted.
    ASRockSMBusChip::Block buffer{};
    if(bus->read_block_data(ASROCK_BOARD_ADDRESS, REG_FIRMWARE_VERSION, buffer.data()) != VERSION_BYTES)
    {
        LOG_WARNING("[%s] Firmware readback failed; Returning Unknown Version", TAG);
        return {};
    }
    LOG_DEBUG("[%s] Device firmware version: v%02d.%02d", TAG, buffer[0], buffer[1]);
    return {buffer[0], buffer[1]};
}

// The version is stored before the adapter is constructed, so it is already in place when the
// adapter's constructor runs. The adapter owns the controller from then on, hence the release().
template <class Controller, class Adapter>
RGBController* Build(i2c_smbus_interface* bus, FirmwareVersion fw)
{
    auto controller = std::make_unique<Controller>(bus, ASROCK_BOARD_ADDRESS);
    controller->SetFirmwareVersion(fw.major, fw.minor);
    return new Adapter(controller.release());
}

// Only the major number chooses the types; the minor is just carried along. Version bytes 2 and 5,
// for example, give a Polychrome v1 pair whose controller holds version 2.5.
RGBController* BuildForFirmware(i2c_smbus_interface* bus, FirmwareVersion fw)
{
    switch(fw.major)
    {
    case FIRMWARE_ASR_RGB:
        LOG_DEBUG("[%s] Found a ASR RGB LED Controller", TAG);
        return Build<ASRockASRRGBSMBusController, RGBController_ASRockASRRGBSMBus>(bus, fw);
    case FIRMWARE_POLYCHROME_V1:
        LOG_DEBUG("[%s] Found a Polychrome v1 Controller", TAG);
        return Build<ASRockPolychromeV1SMBusController, RGBController_ASRockPolychromeV1SMBus>(bus, fw);
    case FIRMWARE_POLYCHROME_V2:
        LOG_DEBUG("[%s] Found a Polychrome v2 Controller", TAG);
        return Build<ASRockPolychromeV2SMBusController, RGBController_ASRockPolychromeV2SMBus>(bus, fw);
    default:
        LOG_DEBUG("[%s] Not a Polychrome device or unknown type", TAG);
        return nullptr;
    }
}
}

DetectedControllers DetectASRockSMBusControllers(std::vector<i2c_smbus_interface*>& buses)
{
    const MotherboardSMBusScan scan = {TAG, VENDOR, PCI_SUBSYSTEM_VENDOR_ASROCK, ASROCK_BOARD_ADDRESS};
    return ScanMotherboardSMBuses(buses, scan, [](i2c_smbus_interface* bus, int bus_number) -> RGBController* {
        // A quick write carries no register or data byte, so it tests for an acknowledge without
        // changing a setting. It runs before the version read so that an empty bus ends here.
        if(bus->write_quick(ASROCK_BOARD_ADDRESS, I2C_SMBUS_WRITE) < 0)
        {
            LOG_DEBUG("[%s] Bus %02d has no response at 0x%02X", TAG, bus_number, ASROCK_BOARD_ADDRESS);
            return nullptr;
        }
        LOG_DEBUG("[%s] Detected a device at address 0x%02X, testing for a known controller", TAG,
                  ASROCK_BOARD_ADDRESS);
        return BuildForFirmware(bus, ReadFirmwareVersion(bus));
    });
}

namespace
{
[[maybe_unused]] const I2CDeviceDetectorRegistrar asrock_board_registrar("ASRock Motherboard SMBus Controllers",
                                                                         DetectASRockSMBusControllers, true);
}
