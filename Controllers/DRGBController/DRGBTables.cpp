#include "DRGBController.h"

#include <iterator>

// Registration name, vendor and product id, channels, LEDs per channel, protocol version.
const DRGBModel DRGB_MODELS[] = {
    {"DeepRGB LED Controller",     0x2023, 0x1208, 8,  256, 2},
    {"DeepRGB SIG AB",             0x2023, 0x1210, 16, 256, 2},
    {"DeepRGB SIG CD",             0x2023, 0x1211, 6,  256, 2},
    {"DeepRGB Strimer Controller", 0x2023, 0x1215, 6,  256, 2},
    {"DeepRGB ULTRA",              0x2023, 0x1220, 16, 256, 2},
    {"NEEDMAX 10 ELITE",           0x2023, 0x1410, 10, 132, 1},
    {"DeepRGB CORE V3",            0x2023, 0x1226, 30, 256, 3},
    {"DeepRGB E16",                0x2023, 0x1416, 16, 132, 1},
    {"DeepRGB E8 F",               0x2023, 0x1408, 8,  132, 1},
    {"DeepRGB E8",                 0x2023, 0x1407, 8,  132, 1},
    {"DeepRGB LED",                0x2023, 0x1209, 8,  256, 3},
    {"DeepRGB Ultra V3",           0x2023, 0x1221, 16, 256, 3},
    {"JPU ELITE",                  0x2023, 0x1412, 12, 60,  1},
    {"YICO 14 LCD",                0x2023, 0x1614, 14, 132, 1},
    {"Airgoo AG-DRGB04",           0x2486, 0x3204, 4,  256, 4},
    {"Airgoo AG-F8-DRGB08",        0x2486, 0x3F16, 8,  256, 4},
    {"Airgoo AG-DRGB08",           0x2486, 0x3F08, 8,  256, 4},
    {"Airgoo AG-F12-DRGB16",       0x2486, 0x3F28, 16, 256, 4},
    {"Airgoo AG-DRGB16",           0x2486, 0x3216, 16, 256, 4},
    {"DeepRGB C16 V5F",            0x2486, 0x3229, 32, 256, 4},
    {"DeepRGB C16 V5",             0x2486, 0x3228, 32, 256, 4},
    {"DeepRGB CORE V4F",           0x2486, 0x3628, 32, 256, 4},
    {"DeepRGB L8 V5",              0x2486, 0x3208, 8,  512, 4},
    {"DeepRGB LED V4",             0x2486, 0x3608, 8,  512, 4},
    {"DeepRGB S16 V5F",            0x2486, 0x3232, 32, 256, 4},
    {"DeepRGB SIG V4F",            0x2486, 0x3636, 36, 256, 4},
    {"DeepRGB U16 V5F",            0x2486, 0x3217, 16, 256, 4},
    {"DeepRGB U16 V5",             0x2486, 0x3215, 16, 256, 4},
    {"DeepRGB ULTRA V4F",          0x2486, 0x3616, 16, 256, 4},
    {"YICO 16 ELITE",              0x2486, 0x1616, 16, 256, 4},
    {"YICO 08 ELITE",              0x1368, 0x6079, 8,  132, 3},
    {"YICO 08 ELITE",              0x1368, 0x6078, 8,  256, 3},
    {"YICO 8 ELITE",               0x1368, 0x6077, 8,  256, 3},
};

const std::size_t DRGB_MODEL_COUNT = std::size(DRGB_MODELS);
