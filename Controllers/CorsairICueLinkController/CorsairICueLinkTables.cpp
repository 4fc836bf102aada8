#include "CorsairICueLinkController.h"

#include <iterator>

// Looked up by type and model; the first matching row wins.
const CorsairICueLinkDevice corsair_icue_link_known_devices[] = {
    {0x05, 0x02, "iCUE LINK 5000T RGB",         160, false},
    {0x05, 0x01, "iCUE LINK 9000D RGB AIRFLOW", 22,  false},
    {0x05, 0x00, "iCUE LINK ADAPTER",           0,   false},
    {0x06, 0x00, "iCUE LINK COOLER PUMP LCD",   24,  false},
    {0x11, 0x00, "iCUE LINK TITAN 240",         20,  false},
    {0x11, 0x04, "iCUE LINK TITAN 240",         20,  false},
    {0x07, 0x00, "iCUE LINK H100i RGB",         20,  false},
    {0x07, 0x04, "iCUE LINK H100i RGB",         20,  false},
    {0x11, 0x01, "iCUE LINK TITAN 280",         20,  false},
    {0x07, 0x01, "iCUE LINK H115i RGB",         20,  false},
    {0x11, 0x02, "iCUE LINK TITAN 360",         20,  false},
    {0x11, 0x05, "iCUE LINK TITAN 360",         20,  false},
    {0x07, 0x02, "iCUE LINK H150i RGB",         20,  false},
    {0x07, 0x05, "iCUE LINK H150i RGB",         20,  false},
    {0x11, 0x03, "iCUE LINK TITAN 420",         20,  false},
    {0x07, 0x03, "iCUE LINK H170i RGB",         20,  false},
    {0x10, 0x00, "VRM COOLER MODULE",           0,   false},
    {0x02, 0x00, "iCUE LINK LX RGB",            18,  false},
    {0x14, 0x00, "ORIGIN OA",                   0,   false},
    {0x01, 0x00, "iCUE LINK QX RGB",            34,  false},
    {0x13, 0x00, "iCUE LINK RX",                0,   false},
    {0x04, 0x00, "iCUE LINK RX MAX",            0,   false},
    {0x0F, 0x00, "iCUE LINK RX RGB",            8,   false},
    {0x03, 0x00, "iCUE LINK RX RGB MAX",        8,   false},
    {0x09, 0x00, "iCUE LINK XC7 ELITE",         24,  false},
    {0x0C, 0x00, "iCUE LINK XD5 ELITE",         22,  false},
    {0x0E, 0x00, "iCUE LINK XD5 ELITE LCD",     22,  true},
    {0x19, 0x00, "iCUE LINK XD6 ELITE",         22,  false},
    {0x0A, 0x00, "iCUE LINK XG3 HYBRID",        0,   false},
    {0x0D, 0x00, "iCUE LINK XG7 RGB",           16,  false},
};

const std::size_t CORSAIR_ICUE_LINK_KNOWN_DEVICE_COUNT = std::size(corsair_icue_link_known_devices);
