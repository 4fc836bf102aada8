#include "Controllers/Common/HidDetect.h"
#include "LenovoDetect.h"

namespace
{
constexpr int LENOVO_VID = 0x17EF;
constexpr int ITE_VID    = 0x048D;
constexpr int ANY        = -1;

struct LenovoRegistration
{
    HIDRegistrationRow        row;
    HIDDeviceDetectorFunction detect;
};

// Tried on a device in this order; the first detect function that builds a
// device claims it.
const LenovoRegistration REGISTRATIONS[] = {
    {{"Lenovo Legion K500", LENOVO_VID, 0x60D5, 3, ANY, ANY}, DetectLenovoK500Controllers},
    {{"Lenovo Legion K510 Mini Pro", LENOVO_VID, 0x619A, 1, 0xFF1C, 0x0092}, DetectLenovoK510Controllers},
    {{"Lenovo Legion M300", LENOVO_VID, 0x60E4, ANY, 0xFF01, 0x0001}, DetectLenovoM300Controllers},
    {{"Lenovo", LENOVO_VID, 0xC955, ANY, 0xFF89, 0x00CC}, DetectLenovoMotherboardControllers},
    {{"Lenovo Legion 5 Gen 10", ITE_VID, 0xC195, ANY, 0xFF89, 0x0007}, DetectLenovoGen7_8Controllers},
    {{"Lenovo Legion 7 Gen 10", ITE_VID, 0xC197, ANY, 0xFF89, 0x0007}, DetectLenovoGen7_8Controllers},
    {{"Lenovo Legion 7 Gen 7", ITE_VID, 0xC978, ANY, 0xFF89, 0x0007}, DetectLenovoGen7_8Controllers},
    {{"Lenovo Legion 7 Gen 8", ITE_VID, 0xC988, ANY, 0xFF89, 0x0007}, DetectLenovoGen7_8Controllers},
    {{"Lenovo Legion 7 Gen 9", ITE_VID, 0xC998, ANY, 0xFF89, 0x0007}, DetectLenovoGen7_8Controllers},
    {{"Lenovo Legion 7 Gen 9", ITE_VID, 0xC997, ANY, 0xFF89, 0x0007}, DetectLenovoGen7_8Controllers},
    {{"Lenovo Legion 7S Gen 7", ITE_VID, 0xC977, ANY, 0xFF89, 0x0007}, DetectLenovoGen7_8Controllers},
    {{"Lenovo Legion 7S Gen 8", ITE_VID, 0xC987, ANY, 0xFF89, 0x0007}, DetectLenovoGen7_8Controllers},
    {{"Lenovo Legion Y740", ITE_VID, 0xC935, ANY, 0xFF89, 0x0007}, DetectLenovoUSBControllers},
    {{"Lenovo Legion 7S Gen 5", ITE_VID, 0xC957, ANY, 0xFF89, 0x0007}, DetectLenovoUSBControllers},
    {{"Lenovo Legion 7 Gen 5", ITE_VID, 0xC956, ANY, 0xFF89, 0x0007}, DetectLenovoUSBControllers},
    {{"Lenovo Legion 7S Gen 6", ITE_VID, 0xC967, ANY, 0xFF89, 0x0007}, DetectLenovoUSBControllers},
    {{"Lenovo Legion 7 Gen 6", ITE_VID, 0xC968, ANY, 0xFF89, 0x0007}, DetectLenovoUSBControllers},
};

bool Register()
{
    for(const LenovoRegistration& r : REGISTRATIONS)
    {
        HIDDeviceDetectorRegistrar(r.row.name, r.detect, r.row.vid, r.row.pid, r.row.interface, r.row.usage_page,
                                   r.row.usage, true, -1);
    }
    return true;
}

const bool registered = Register();
}
