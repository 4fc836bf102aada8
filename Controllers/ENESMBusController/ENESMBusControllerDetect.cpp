#include "ENESMBusControllerDetect.h"

#include "Clock.h"
#include "ENESMBusController.h"
#include "ENESMBusInterface_i2c_smbus.h"
#include "LogManager.h"
#include "RGBController_ENESMBus.h"
#include "dmiinfo.h"
#include "i2c_smbus.h"
#include "i2c_smbus_filters.h"

#include <iterator>
#include <memory>

namespace
{
// Memory modules all start at 0x77 and are moved to free addresses of this list.
constexpr uint8_t ENE_DRAM_START_ADDRESS = 0x77;
constexpr uint8_t ENE_DRAM_ADDRESSES[]   = {0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77,
                                            0x4F, 0x66, 0x67, 0x39, 0x3A, 0x3B, 0x3C, 0x3D};
constexpr int     ENE_DRAM_ADDRESS_COUNT = static_cast<int>(std::size(ENE_DRAM_ADDRESSES));
constexpr uint8_t ENE_DRAM_SLOTS         = 8;

constexpr uint8_t ENE_MOTHERBOARD_ADDRESSES[] = {0x40, 0x4E, 0x4F};

// Paces the probes on the shared chipset bus.
constexpr long long PROBE_PAUSE_MS = 1;

// Commands 0xA0-0xAF read back 0x00-0x0F on an ENE chip.
constexpr uint8_t SIGNATURE_FIRST = 0xA0;
constexpr uint8_t SIGNATURE_LAST  = 0xAF;

const char* const MOTHERBOARD_TAG = "ENE (ASUS Aura) SMBus Controller";

bool IsMicron(i2c_smbus_interface* bus, uint8_t address)
{
    // A look-alike chip that is not ours.
    ENESMBusInterface_i2c_smbus transport(bus);
    return HasMicronText(transport, address, ENE_REG_MICRON_CHECK);
}

RGBController* BuildAdapter(i2c_smbus_interface* bus, uint8_t address, const std::string& name, int device_type,
                            bool require_leds)
{
    auto controller = std::make_unique<ENESMBusController>(new ENESMBusInterface_i2c_smbus(bus), address, name,
                                                           device_type);
    if(require_leds && controller->GetTotalLEDCount() == 0)
    {
        return nullptr;
    }
    return new RGBController_ENESMBus(controller.release());
}

void RemapSlot(i2c_smbus_interface* bus, uint8_t slot, uint8_t address)
{
    ENESMBusInterface_i2c_smbus transport(bus);
    transport.WriteRegister(ENE_DRAM_START_ADDRESS, ENE_REG_SLOT_INDEX, slot);
    transport.WriteRegister(ENE_DRAM_START_ADDRESS, ENE_REG_I2C_ADDRESS, static_cast<uint8_t>(address << 1));
}

// Moves the modules answering at 0x77 one by one to free addresses of the list.
void RemapDRAMModules(i2c_smbus_interface* bus)
{
    LOG_DEBUG("[ENE SMBus DRAM] Remapping ENE SMBus RAM modules on 0x77");
    int k = -1;
    for(uint8_t slot = 0; slot < ENE_DRAM_SLOTS; slot++)
    {
        if(bus->read_byte(ENE_DRAM_START_ADDRESS) < 0)
        {
            LOG_DEBUG("[ENE SMBus DRAM] No device detected at 0x77, aborting remap");
            return;
        }
        bool free_found = false;
        while(!free_found && k + 1 < ENE_DRAM_ADDRESS_COUNT)
        {
            k++;
            LOG_DEBUG("[ENE SMBus DRAM] Testing address %02X to see if there is a device there", ENE_DRAM_ADDRESSES[k]);
            free_found = bus->read_byte(ENE_DRAM_ADDRESSES[k]) < 0;
        }
        if(!free_found)
        {
            // The list is used up: the rest stay at 0x77, which is on the list.
            continue;
        }
        LOG_DEBUG("[ENE SMBus DRAM] Remapping slot %d to address %02X", slot, ENE_DRAM_ADDRESSES[k]);
        RemapSlot(bus, slot, ENE_DRAM_ADDRESSES[k]);
    }
}

bool IsASUSOrUnknownSubvendor(const i2c_smbus_interface* bus)
{
    int sub = bus->pci_subsystem_vendor;
    return sub == PCI_SUBSYSTEM_VENDOR_ASUS || sub == 0 || sub == 0xFFFF;
}
}

bool TestForENESMBusController(i2c_smbus_interface* bus, uint8_t address)
{
    if(!ProbeENESignature(bus, address, SIGNATURE_FIRST, SIGNATURE_LAST, SIGNATURE_FIRST, "ENE SMBus"))
    {
        return false;
    }
    LOG_DEBUG("[ENE SMBus] Checking for Micron string");
    if(IsMicron(bus, address))
    {
        LOG_DEBUG("[ENE SMBus] Device %02X is a Micron device, skipping", address);
        return false;
    }
    LOG_VERBOSE("[ENE SMBus] Detection successful, address %02X", address);
    return true;
}

DetectedControllers DetectENESMBusDRAMControllers(std::vector<i2c_smbus_interface*>& buses)
{
    DetectedControllers found;
    for(i2c_smbus_interface* bus : buses)
    {
        if(bus == nullptr || !IsChipsetSMBus(bus))
        {
            continue;
        }
        RemapDRAMModules(bus);
        for(uint8_t address : ENE_DRAM_ADDRESSES)
        {
            if(TestForENESMBusController(bus, address))
            {
                // A chip of unknown version has no LEDs to drive.
                if(RGBController* device = BuildAdapter(bus, address, "ENE DRAM", DEVICE_TYPE_DRAM, true))
                {
                    found.push_back(device);
                }
            }
            Clock::SleepMs(PROBE_PAUSE_MS);
        }
    }
    return found;
}

DetectedControllers DetectENESMBusMotherboardControllers(std::vector<i2c_smbus_interface*>& buses)
{
    DetectedControllers found;
    for(size_t i = 0; i < buses.size(); i++)
    {
        i2c_smbus_interface* bus = buses[i];
        if(bus == nullptr || !IsMotherboardSMBus(bus))
        {
            continue;
        }
        if(!IsASUSOrUnknownSubvendor(bus))
        {
            LOG_DEBUG("[%s] Bus %02d is not a motherboard or the subvendor does not match the one for %s, skipping detection",
                      MOTHERBOARD_TAG, static_cast<int>(i), "ASUS");
            continue;
        }
        for(uint8_t address : ENE_MOTHERBOARD_ADDRESSES)
        {
            LOG_DEBUG("[%s] Bus %02d is a motherboard and the subvendor matches the one for %s, looking for a device at 0x%02X",
                      MOTHERBOARD_TAG, static_cast<int>(i), "ASUS", address);
            if(TestForENESMBusController(bus, address))
            {
                DMIInfo dmi;
                found.push_back(BuildAdapter(bus, address, "ASUS " + dmi.GetMainboard(), DEVICE_TYPE_MOTHERBOARD, false));
            }
            Clock::SleepMs(PROBE_PAUSE_MS);
        }
    }
    return found;
}

DetectedControllers DetectENESMBusGPUControllers(i2c_smbus_interface* bus, uint8_t address, const std::string& name)
{
    if(bus == nullptr || !TestForENESMBusController(bus, address))
    {
        LOG_DEBUG("[ENE SMBus ASUS GPU] Testing for controller at %d failed", address);
        return {};
    }
    return {BuildAdapter(bus, address, name, DEVICE_TYPE_GPU, false)};
}

namespace
{
const I2CDeviceDetectorRegistrar dram_registrar("ENE SMBus DRAM", DetectENESMBusDRAMControllers, true);
const I2CDeviceDetectorRegistrar motherboard_registrar("ASUS Aura SMBus Motherboard", DetectENESMBusMotherboardControllers,
                                                       true);

bool RegisterENEGPUDetectors()
{
    for(size_t i = 0; i < ENE_GPU_ROW_COUNT; i++)
    {
        const ENEGPURow& r = ENE_GPU_ROWS[i];
        I2CPCIDeviceDetectorRegistrar(r.name, DetectENESMBusGPUControllers, r.pci_vendor, r.pci_device,
                                      PCI_SUBSYSTEM_VENDOR_ASUS, r.pci_subsystem_device, ENE_GPU_ADDRESS, true);
    }
    return true;
}

[[maybe_unused]] const bool gpu_registered = RegisterENEGPUDetectors();
}
