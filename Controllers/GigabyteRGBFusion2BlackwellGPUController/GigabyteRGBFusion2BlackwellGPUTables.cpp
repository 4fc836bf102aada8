#include "GigabyteRGBFusion2BlackwellGPUControllerDetect.h"

#include "i2c_smbus_filters.h"

namespace
{
constexpr auto LAYOUT_0 = DetectGigabyteRGBFusion2BlackwellGPUControllersLayout0;
constexpr auto LAYOUT_1 = DetectGigabyteRGBFusion2BlackwellGPUControllersLayout1;
constexpr auto LAYOUT_2 = DetectGigabyteRGBFusion2BlackwellGPUControllersLayout2;
constexpr auto LAYOUT_3 = DetectGigabyteRGBFusion2BlackwellGPUControllersLayout3;
constexpr auto LAYOUT_4 = DetectGigabyteRGBFusion2BlackwellGPUControllersLayout4;
constexpr auto LAYOUT_5 = DetectGigabyteRGBFusion2BlackwellGPUControllersLayout5;
}

// Cards of the Blackwell generation, subsystem vendor Gigabyte: name, PCI
// vendor and device, subsystem device, address of the lighting chip and the
// entry point of the card's layout (0 to 5).
const I2CCardRow RGB_FUSION2_BLACKWELL_GPU_ROWS[] = {
    {"Gigabyte GeForce RTX 5060 Ti Aero OC",              PCI_VENDOR_NVIDIA, 0x2D04, 0x4192, 0x75, LAYOUT_0},
    {"Gigabyte GeForce RTX 5060 Ti Gaming OC",            PCI_VENDOR_NVIDIA, 0x2D04, 0x4191, 0x75, LAYOUT_0},
    {"Gigabyte GeForce RTX 5070 Aero OC",                 PCI_VENDOR_NVIDIA, 0x2F04, 0x4184, 0x75, LAYOUT_0},
    {"Gigabyte GeForce RTX 5070 Eagle OC",                PCI_VENDOR_NVIDIA, 0x2F04, 0x417D, 0x75, LAYOUT_0},
    {"Gigabyte GeForce RTX 5070 Eagle OC ICE",            PCI_VENDOR_NVIDIA, 0x2F04, 0x4185, 0x75, LAYOUT_0},
    {"Gigabyte GeForce RTX 5070 Gaming OC",               PCI_VENDOR_NVIDIA, 0x2F04, 0x4174, 0x75, LAYOUT_1},
    {"Gigabyte GeForce RTX 5070 Ti Eagle OC",             PCI_VENDOR_NVIDIA, 0x2C05, 0x4180, 0x75, LAYOUT_0},
    {"Gigabyte GeForce RTX 5070 Ti Eagle OC ICE",         PCI_VENDOR_NVIDIA, 0x2C05, 0x4182, 0x75, LAYOUT_0},
    {"Gigabyte GeForce RTX 5070 Ti Aero OC",              PCI_VENDOR_NVIDIA, 0x2C05, 0x417F, 0x75, LAYOUT_0},
    {"Gigabyte GeForce RTX 5070 Ti Gaming OC",            PCI_VENDOR_NVIDIA, 0x2C05, 0x4181, 0x75, LAYOUT_1},
    {"Gigabyte GeForce RTX 5080 Aero OC",                 PCI_VENDOR_NVIDIA, 0x2C02, 0x4179, 0x75, LAYOUT_0},
    {"Gigabyte GeForce RTX 5080 Gaming OC",               PCI_VENDOR_NVIDIA, 0x2C02, 0x4176, 0x75, LAYOUT_1},
    {"Gigabyte AORUS GeForce RTX 5080 MASTER",            PCI_VENDOR_NVIDIA, 0x2C02, 0x4178, 0x75, LAYOUT_4},
    {"Gigabyte AORUS GeForce RTX 5080 XTREME WATERFORCE", PCI_VENDOR_NVIDIA, 0x2C02, 0x418A, 0x75, LAYOUT_3},
    {"Gigabyte GeForce RTX 5080 XTREME WATERFORCE",       PCI_VENDOR_NVIDIA, 0x2C02, 0x418B, 0x75, LAYOUT_2},
    {"Gigabyte AORUS GeForce RTX 5080 MASTER ICE",        PCI_VENDOR_NVIDIA, 0x2C02, 0x418C, 0x75, LAYOUT_4},
    {"Gigabyte GeForce RTX 5090 Gaming OC",               PCI_VENDOR_NVIDIA, 0x2B85, 0x416F, 0x75, LAYOUT_1},
    {"Gigabyte GeForce RTX 5090 XTREME WATERFORCE",       PCI_VENDOR_NVIDIA, 0x2B85, 0x4171, 0x75, LAYOUT_1},
    {"Gigabyte GeForce RTX 5090 XTREME WATERFORCE WB",    PCI_VENDOR_NVIDIA, 0x2B85, 0x4172, 0x75, LAYOUT_2},
    {"Gigabyte AORUS GeForce RTX 5090 MASTER",            PCI_VENDOR_NVIDIA, 0x2B85, 0x416E, 0x75, LAYOUT_1},
    {"Gigabyte AORUS GeForce RTX 5090 MASTER ICE",        PCI_VENDOR_NVIDIA, 0x2B85, 0x4199, 0x75, LAYOUT_1},
    {"Gigabyte AORUS GeForce RTX 5090 D V2 MASTER ICE",   PCI_VENDOR_NVIDIA, 0x2B8C, 0x41CA, 0x75, LAYOUT_5},
    {"Gigabyte Radeon RX 9060 GAMING OC 8G",              PCI_VENDOR_AMD_GPU, 0x7590, 0x2430, 0x75, LAYOUT_1},
    {"Gigabyte Radeon RX 9060 XT GAMING",                 PCI_VENDOR_AMD_GPU, 0x7590, 0x2434, 0x75, LAYOUT_1},
    {"Gigabyte Radeon RX 9060 XT GAMING OC",              PCI_VENDOR_AMD_GPU, 0x7590, 0x2429, 0x75, LAYOUT_1},
    {"Gigabyte Radeon RX 9060 XT GAMING OC ICE 16G",      PCI_VENDOR_AMD_GPU, 0x7590, 0x2438, 0x75, LAYOUT_1},
    {"Gigabyte Radeon RX 9070 GRE GAMING OC 12G",         PCI_VENDOR_AMD_GPU, 0x7550, 0x242E, 0x75, LAYOUT_1},
    {"Gigabyte AORUS Radeon RX 9070 XT Elite",            PCI_VENDOR_AMD_GPU, 0x7550, 0x2426, 0x75, LAYOUT_1},
    {"Gigabyte Radeon RX 9070 XT GAMING OC",              PCI_VENDOR_AMD_GPU, 0x7550, 0x2424, 0x75, LAYOUT_1},
    {"Gigabyte Radeon RX 9070 XT GAMING OC ICE",          PCI_VENDOR_AMD_GPU, 0x7550, 0x2437, 0x75, LAYOUT_1},
    {"Gigabyte Radeon RX 9070 XT GAMING",                 PCI_VENDOR_AMD_GPU, 0x7550, 0x2431, 0x75, LAYOUT_1},
    {"Gigabyte Radeon RX 9070 GAMING OC",                 PCI_VENDOR_AMD_GPU, 0x7550, 0x2425, 0x75, LAYOUT_1},
};
const size_t RGB_FUSION2_BLACKWELL_GPU_ROW_COUNT =
    sizeof(RGB_FUSION2_BLACKWELL_GPU_ROWS) / sizeof(RGB_FUSION2_BLACKWELL_GPU_ROWS[0]);
