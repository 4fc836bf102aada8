#include "EVGAAmpereGPUControllerDetect.h"

#include "i2c_smbus_filters.h"

namespace
{
constexpr uint8_t AMPERE_ADDRESS = 0x2D;
}

// Cards whose subsystem device is known, in registration order: name, PCI
// vendor and device, subsystem device, address of the lighting chip.
const I2CCardRow EVGA_AMPERE_GPU_ROWS[] = {
    {"EVGA GeForce RTX 3060 Ti FTW3 Gaming",       PCI_VENDOR_NVIDIA, 0x2486, 0x3665, AMPERE_ADDRESS},
    {"EVGA GeForce RTX 3070 FTW3 Ultra LHR",       PCI_VENDOR_NVIDIA, 0x2488, 0x4467, AMPERE_ADDRESS},
    {"EVGA GeForce RTX 3070 FTW3 Ultra LHR",       PCI_VENDOR_NVIDIA, 0x2488, 0x4767, AMPERE_ADDRESS},
    {"EVGA GeForce RTX 3090 XC3 Ultra",            PCI_VENDOR_NVIDIA, 0x2204, 0x3975, AMPERE_ADDRESS},
    {"EVGA GeForce RTX 3090 K|NGP|N Hydro Copper", PCI_VENDOR_NVIDIA, 0x2204, 0x3999, AMPERE_ADDRESS},
};
const size_t EVGA_AMPERE_GPU_ROW_COUNT = sizeof(EVGA_AMPERE_GPU_ROWS) / sizeof(EVGA_AMPERE_GPU_ROWS[0]);

// Cards whose subsystem device is not known here, in registration order:
// not registered, since a guessed id would probe another card's bus.
const char* const EVGA_AMPERE_GPU_NAMES_WITHOUT_IDS[] = {
    "EVGA GeForce RTX 3060 Ti FTW3 Ultra",
    "EVGA GeForce RTX 3060 Ti FTW3 Ultra LHR",
    "EVGA GeForce RTX 3060 Ti FTW3 Ultra Gaming LHR",
    "EVGA GeForce RTX 3070 Black Gaming",
    "EVGA GeForce RTX 3070 XC3 Gaming",
    "EVGA GeForce RTX 3070 XC3 Ultra",
    "EVGA GeForce RTX 3070 XC3 Ultra LHR",
    "EVGA GeForce RTX 3070 XC3 Ultra Gaming",
    "EVGA GeForce RTX 3070 FTW3 Ultra",
    "EVGA GeForce RTX 3070 Ti XC3 Gaming",
    "EVGA GeForce RTX 3070 Ti XC3 Ultra",
    "EVGA GeForce RTX 3070 Ti XC3 Ultra v2",
    "EVGA GeForce RTX 3070 Ti FTW3 Ultra",
    "EVGA GeForce RTX 3070 Ti FTW3 Ultra v2",
    "EVGA GeForce RTX 3080 XC3 Black",
    "EVGA GeForce RTX 3080 XC3 Black LHR",
    "EVGA GeForce RTX 3080 XC3 Gaming",
    "EVGA GeForce RTX 3080 XC3 Gaming LHR",
    "EVGA GeForce RTX 3080 XC3 Ultra",
    "EVGA GeForce RTX 3080 XC3 Ultra LHR",
    "EVGA GeForce RTX 3080 XC3 Ultra Hybrid",
    "EVGA GeForce RTX 3080 XC3 Ultra Hybrid LHR",
    "EVGA GeForce RTX 3080 XC3 Ultra Hydro Copper",
    "EVGA GeForce RTX 3080 FTW3 Gaming",
    "EVGA GeForce RTX 3080 FTW3 Ultra",
    "EVGA GeForce RTX 3080 FTW3 Ultra v2 LHR",
    "EVGA GeForce RTX 3080 FTW3 Ultra LHR",
    "EVGA GeForce RTX 3080 FTW3 Ultra Hybrid",
    "EVGA GeForce RTX 3080 FTW3 Ultra Hybrid LHR",
    "EVGA GeForce RTX 3080 FTW3 Ultra Hybrid Gaming LHR",
    "EVGA GeForce RTX 3080 FTW3 Ultra Hydro Copper",
    "EVGA GeForce RTX 3080 XC3 Ultra 12G",
    "EVGA GeForce RTX 3080 FTW3 Ultra 12GB",
    "EVGA GeForce RTX 3080 FTW3 Ultra Hydro Copper 12G",
    "EVGA GeForce RTX 3080 Ti XC3 Gaming",
    "EVGA GeForce RTX 3080 Ti XC3 Ultra Gaming",
    "EVGA GeForce RTX 3080 Ti XC3 Gaming Hybrid",
    "EVGA GeForce RTX 3080 Ti XC3 Gaming Hydro Copper",
    "EVGA GeForce RTX 3080 Ti FTW3 Ultra",
    "EVGA GeForce RTX 3080 Ti FTW3 Ultra Hybrid",
    "EVGA GeForce RTX 3080 Ti FTW3 Ultra Hydro Copper",
    "EVGA GeForce RTX 3090 XC3 Black",
    "EVGA GeForce RTX 3090 XC3 Gaming",
    "EVGA GeForce RTX 3090 XC3 Ultra Hybrid",
    "EVGA GeForce RTX 3090 XC3 Ultra Hydro Copper",
    "EVGA GeForce RTX 3090 FTW3 Ultra",
    "EVGA GeForce RTX 3090 FTW3 Ultra v2",
    "EVGA GeForce RTX 3090 FTW3 Ultra v3",
    "EVGA GeForce RTX 3090 FTW3 Ultra Hybrid",
    "EVGA GeForce RTX 3090 FTW3 Ultra Hydro Copper",
    "EVGA GeForce RTX 3090 K|NGP|N Hybrid",
    "EVGA GeForce RTX 3090 Ti FTW3 Black Gaming",
    "EVGA GeForce RTX 3090 Ti FTW3 Gaming",
    "EVGA GeForce RTX 3090 Ti FTW3 Ultra Gaming",
    "EVGA GeForce RTX 3090 Ti FTW3 Ultra Hybrid Gaming",
};
const size_t EVGA_AMPERE_GPU_NAMES_WITHOUT_IDS_COUNT =
    sizeof(EVGA_AMPERE_GPU_NAMES_WITHOUT_IDS) / sizeof(EVGA_AMPERE_GPU_NAMES_WITHOUT_IDS[0]);
