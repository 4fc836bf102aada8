#include "PowerColorRedDevilGPUControllerDetect.h"

#include "Controllers/Common/I2CCardRows.h"
#include "PowerColorRedDevilV1Controller.h"
#include "PowerColorRedDevilV2Controller.h"
#include "RGBController_PowerColorRedDevilV1.h"
#include "RGBController_PowerColorRedDevilV2.h"
#include "i2c_smbus.h"
#include "i2c_smbus_filters.h"

#include <algorithm>
#include <iterator>

namespace
{
// The card's OEM line and a version read of 3 bytes that is one of `known`.
template <size_t N>
bool ReportsVersion(i2c_smbus_interface* bus, uint8_t address, uint8_t reg,
                    const PowerColorRedDevilChip::Bytes3 (&known)[N])
{
    PowerColorRedDevilChip::Bytes3 version;
    return HasAmdOemBusName(bus) && PowerColorRedDevilChip::ReadVersion(bus, address, reg, version)
        && std::find(std::begin(known), std::end(known), version) != std::end(known);
}
}

DetectedControllers DetectPowerColorRedDevilV1Controllers(i2c_smbus_interface* bus, uint8_t address,
                                                          const std::string& name)
{
    constexpr PowerColorRedDevilChip::Bytes3 VERSIONS[] = {PowerColorRedDevilV1Controller::VERSION};
    if(!ReportsVersion(bus, address, PowerColorRedDevilV1Controller::REG_VERSION, VERSIONS))
    {
        return {};
    }
    return {new RGBController_PowerColorRedDevilV1(new PowerColorRedDevilV1Controller(bus, address, name))};
}

DetectedControllers DetectPowerColorRedDevilV2Controllers(i2c_smbus_interface* bus, uint8_t address,
                                                          const std::string& name)
{
    if(!ReportsVersion(bus, address, PowerColorRedDevilV2Controller::REG_VERSION,
                       PowerColorRedDevilV2Controller::VERSIONS))
    {
        return {};
    }
    return {new RGBController_PowerColorRedDevilV2(new PowerColorRedDevilV2Controller(bus, address, name))};
}

namespace
{
constexpr uint8_t RED_DEVIL_ADDRESS = 0x22;

const I2CCardRow RED_DEVIL_ROWS[] = {
    {"PowerColor Red Devil RX5700",            PCI_VENDOR_AMD_GPU, 0x731F, 0x2399, RED_DEVIL_ADDRESS, DetectPowerColorRedDevilV1Controllers},
    {"PowerColor Red Devil RX5700XT",          PCI_VENDOR_AMD_GPU, 0x731F, 0x2398, RED_DEVIL_ADDRESS, DetectPowerColorRedDevilV1Controllers},
    {"PowerColor Red Devil RX6700XT",          PCI_VENDOR_AMD_GPU, 0x73DF, 0x2409, RED_DEVIL_ADDRESS, DetectPowerColorRedDevilV1Controllers},
    {"PowerColor Red Devil RX6750XT",          PCI_VENDOR_AMD_GPU, 0x73DF, 0x2419, RED_DEVIL_ADDRESS, DetectPowerColorRedDevilV1Controllers},
    {"PowerColor Red Devil RX6800XT",          PCI_VENDOR_AMD_GPU, 0x73BF, 0x2406, RED_DEVIL_ADDRESS, DetectPowerColorRedDevilV1Controllers},
    {"PowerColor Red Devil RX6900XT",          PCI_VENDOR_AMD_GPU, 0x73BF, 0x2408, RED_DEVIL_ADDRESS, DetectPowerColorRedDevilV1Controllers},
    {"PowerColor Red Devil RX6900XT",          PCI_VENDOR_AMD_GPU, 0x73AF, 0x2408, RED_DEVIL_ADDRESS, DetectPowerColorRedDevilV1Controllers},
    {"PowerColor Red Devil RX6900XT Ultimate", PCI_VENDOR_AMD_GPU, 0x73AF, 0x2414, RED_DEVIL_ADDRESS, DetectPowerColorRedDevilV1Controllers},
    {"PowerColor Red Devil RX7900XTX",         PCI_VENDOR_AMD_GPU, 0x744C, 0x2422, RED_DEVIL_ADDRESS, DetectPowerColorRedDevilV2Controllers},
    {"PowerColor Red Devil RX9070XT",          PCI_VENDOR_AMD_GPU, 0x7550, 0x2435, RED_DEVIL_ADDRESS, DetectPowerColorRedDevilV2Controllers},
    {"PowerColor Red Devil RX9070",            PCI_VENDOR_AMD_GPU, 0x7550, 0x2436, RED_DEVIL_ADDRESS, DetectPowerColorRedDevilV2Controllers},
};

bool RegisterRedDevilDetectors()
{
    RegisterI2CCardRows(RED_DEVIL_ROWS, PCI_SUBSYSTEM_VENDOR_POWERCOLOR);
    return true;
}

[[maybe_unused]] const bool red_devil_registered = RegisterRedDevilDetectors();
}
