/*
 * Registers two families of Colorful cards by PCI ids and builds an adapter for a card once its
 * chip has answered. One table leads to the detector that needs a handshake reply, the other to
 * the detector that checks the bus and a plain read. Registration runs during static
 * initialisation, and the detectors are handed over there as callbacks. A failed check returns an
 * empty list before any controller is created.
 */
#include "ColorfulGPUControllerDetect.h"

#include "ColorfulGPUController.h"
#include "ColorfulTuringGPUController.h"
#include "Controllers/Common/I2CHelpers.h"
#include "RGBController_ColorfulGPU.h"
#include "RGBController_ColorfulTuringGPU.h"
#include "i2c_smbus.h"
#include "i2c_smbus_filters.h"

DetectedControllers DetectColorfulGPUControllers(i2c_smbus_interface* bus, uint8_t address, const std::string& name)
{
    // The handshake writes to the chip and judges the reply, so a device that does not answer AA
    // EF 81 gets no adapter.
    if(!ColorfulGPUController::Handshake(bus, address))
    {
        return {};
    }
    // The adapter takes ownership of the controller; the adapter itself leaves as a raw pointer in
    // the returned list.
    return {new RGBController_ColorfulGPU(new ColorfulGPUController(bus, address, name))};
}

// Unlike the handshake detector, this one sends no command packet of its own: it relies on the bus
// check and on an acknowledged read.
DetectedControllers DetectColorfulTuringGPUControllers(i2c_smbus_interface* bus, uint8_t address,
                                                       const std::string& name)
{
    // Every kernel adapter of the card carries its ids and port 1, the lines
    // to its monitors too: build only where the chip acknowledges a read.
    if(!IsNvidiaPortOneBus(bus) || !AcknowledgesReceiveByte(bus, address))
    {
        return {};
    }
    // Building the adapter already talks to the card, since its constructor reads the mode and
    // colour, so the checks above have to come first.
    return {new RGBController_ColorfulTuringGPU(new ColorfulTuringGPUController(bus, address, name))};
}

namespace
{
// Both tables share this subsystem vendor; what differs between the families is the I2C address
// and the detector.
constexpr uint16_t COLORFUL_SUBVENDOR = 0x7377;
constexpr uint8_t  COLORFUL_ADDRESS   = 0x61;
constexpr uint8_t  TURING_ADDRESS     = 0x50;

// One row per combination of PCI device and subsystem device id. The vendor ids and the address
// are the same for a whole table, so they are added at registration.
struct ColorfulCard
{
    const char* name;
    uint16_t    device;
    uint16_t    subdevice;
};

// Names may repeat, because the id pair is what tells rows apart: the RTX 3060 Ultra W has four
// rows, from devices 0x2503 and 0x2504 with subdevices 0x150A and 0x1501. The subdevice also
// matters later: the rows with 0x1200 and 0x1301 get the 38-LED packet form in
// ColorfulGPUController.
const ColorfulCard COLORFUL_CARDS[] = {
    {"iGame GeForce RTX 3060 Advanced OC 12G L-V", 0x2504, 0x140A},
    {"iGame GeForce RTX 3060 Ultra W OC 12G L-V", 0x2503, 0x150A},
    {"iGame GeForce RTX 3060 Ultra W OC 12G L-V", 0x2504, 0x150A},
    {"iGame GeForce RTX 3060 Ultra W OC 12G L-V", 0x2503, 0x1501},
    {"iGame GeForce RTX 3060 Ultra W OC 12G L-V", 0x2504, 0x1501},
    {"iGame GeForce RTX 3060 Ti Ultra W OC LHR-V", 0x2489, 0x150A},
    {"iGame GeForce RTX 3060 Ti Ultra W OC LHR-V", 0x2489, 0x1501},
    {"iGame GeForce RTX 3060 Ti Advanced OC-V", 0x2489, 0x140A},
    {"iGame GeForce RTX 3060 Ti Advanced OC-V", 0x2489, 0x1401},
    {"iGame GeForce RTX 3070 Advanced OC-V", 0x2484, 0x140A},
    {"iGame GeForce RTX 3070 Advanced OC-V", 0x2484, 0x1401},
    {"iGame GeForce RTX 3070 Ultra W OC-V", 0x2484, 0x150A},
    {"iGame GeForce RTX 3070 Ultra W OC LHR", 0x2488, 0x150A},
    {"iGame GeForce RTX 3070 Ti Ultra W OC LHR", 0x2482, 0x1581},
    {"iGame GeForce RTX 3070 Ti Advanced OC-V", 0x2482, 0x1400},
    {"iGame GeForce RTX 3080 Advanced OC 10G-V", 0x2206, 0x1401},
    {"iGame GeForce RTX 3080 Ti Advanced OC-V", 0x2208, 0x1401},
    {"iGame GeForce RTX 3080 Ultra W OC 10G LHR-V", 0x2216, 0x1501},
    {"iGame GeForce RTX 3080 Ultra W OC 10G LHR-V", 0x2216, 0x150A},
    {"iGame GeForce RTX 4070 Ti Advanced OC-V", 0x2782, 0x1400},
    {"iGame GeForce RTX 4070 Ti SUPER Advanced OC-V", 0x2689, 0x1400},
    {"iGame GeForce RTX 4070 Ti SUPER Ultra W", 0x2705, 0x1500},
    {"iGame GeForce RTX 4070 SUPER Ultra W OC", 0x2783, 0x1500},
    {"iGame GeForce RTX 4070 Vulcan OC-V", 0x2786, 0x1200},
    {"iGame GeForce RTX 4070 Ultra W OC-V", 0x2786, 0x1500},
    {"iGame GeForce RTX 4070 SUPER Ultra W OC-V", 0x2783, 0x1500},
    {"iGame GeForce RTX 4080 Ultra W OC-V", 0x2704, 0x1500},
    {"iGame GeForce RTX 4080 Ultra W OC-V", 0x2704, 0x1501},
    {"iGame GeForce RTX 4090 Neptune OC-V", 0x2684, 0x1301},
    {"iGame GeForce RTX 4090 Advanced OC-V", 0x2684, 0x1400},
    {"iGame GeForce RTX 4090 Advanced OC-V", 0x2684, 0x1401},
    {"iGame GeForce RTX 5060 Ultra W OC", 0x2D05, 0x1500},
    {"iGame GeForce RTX 5060 Ultra W OC", 0x2D05, 0x1501},
    {"iGame GeForce RTX 5060 Ultra W DUO OC", 0x2D05, 0x1531},
    {"iGame GeForce RTX 5060 Ti Ultra W DUO OC", 0x2D04, 0x1531},
    {"iGame GeForce RTX 5060 Ti Ultra W DUO OC", 0x2D04, 0x1530},
    {"iGame GeForce RTX 5070 Ultra W OC-V", 0x2F04, 0x1500},
    {"iGame GeForce RTX 5070 Ultra W OC-V", 0x2F04, 0x1501},
    {"iGame GeForce RTX 5070 Ti Ultra W OC", 0x2C05, 0x1500},
    {"iGame GeForce RTX 5080 Ultra W OC", 0x2C02, 0x1501},
};

// Kept apart from the table above because these cards use another address and another packet
// format; a row moved between the tables would be probed with the wrong protocol.
const ColorfulCard COLORFUL_TURING_CARDS[] = {
    {"iGame GeForce RTX 2070 SUPER Advanced OC-V", 0x1E84, 0x1401},
    {"iGame GeForce RTX 2070 SUPER Advanced OC-V", 0x1E84, 0x140A},
};

bool RegisterColorfulGPUDetectors()
{
    for(const ColorfulCard& card : COLORFUL_CARDS)
    {
        // The registrar is a temporary that is gone at the end of the statement, so its
        // constructor does all the work.
        I2CPCIDeviceDetectorRegistrar(card.name, DetectColorfulGPUControllers, PCI_VENDOR_NVIDIA, card.device,
                                      COLORFUL_SUBVENDOR, card.subdevice, COLORFUL_ADDRESS, true);
    }
    for(const ColorfulCard& card : COLORFUL_TURING_CARDS)
    {
        I2CPCIDeviceDetectorRegistrar(card.name, DetectColorfulTuringGPUControllers, PCI_VENDOR_NVIDIA, card.device,
                                      COLORFUL_SUBVENDOR, card.subdevice, TURING_ADDRESS, true);
    }
    return true;
}

// Exists for its initialiser, which runs the registration at program start; the value itself is
// never read, hence the attribute.
[[maybe_unused]] const bool colorful_registered = RegisterColorfulGPUDetectors();
}
