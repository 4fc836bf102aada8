/*
 * Registers the Logitech HID devices with detection through one table, without device logic of its
 * own. Each row pairs a match, made of display name, vendor id, product id, interface, usage page
 * and usage, with the detector function for it. Several models can share a detector: the wired
 * Lightspeed one serves mice and headsets, and the G815 one also takes the G813. A model with
 * several product ids has one row for each, as the G733 headset does with 0x0AFE, 0x0B1F and
 * 0x0AB5.
 */
#include "Controllers/Common/HidDetect.h"
#include "LogitechG203LController/LogitechG203LControllerDetect.h"
#include "LogitechG213Controller/LogitechG213ControllerDetect.h"
#include "LogitechG600Controller/LogitechG600ControllerDetect.h"
#include "LogitechG815Controller/LogitechG815ControllerDetect.h"
#include "LogitechG915Controller/LogitechG915ControllerDetect.h"
#include "LogitechG933Controller/LogitechG933ControllerDetect.h"
#include "LogitechGLightsyncController/LogitechGLightsyncControllerDetect.h"
#include "LogitechLightspeedController/LogitechLightspeedControllerDetect.h"
#include "LogitechX56Controller/LogitechX56ControllerDetect.h"

namespace
{
// Used by every row but the X56 ones. Product ids are only meaningful together with their vendor,
// so a row needs the right pair: 0x2221 and 0xA221 go with X56_VID. Each of those two products is
// listed twice, for usages 0x0001 and 0x0003, since a row can name just one usage.
constexpr int LOGITECH_VID = 0x046D;
// The X56 flight controls carry their maker's own vendor id.
constexpr int X56_VID      = 0x0738;
// Stands in the interface or usage column where a row does not ask for a certain value. The G502
// Wireless row, 0xC08D, leaves the interface open but wants usage 0x0002; the G600 row, 0xC24A,
// wants interface 1 and leaves the usage open. It relies on being an int: cut to 16 unsigned bits,
// -1 would read as 0xFFFF, a number within the range of real usages.
constexpr int ANY          = -1;

// The per-model registrations, in registration order.
const HIDDetectRow REGISTRATIONS[] = {
    {{"Logitech G203 Lightsync", LOGITECH_VID, 0xC092, 1, 0xFF00, 0x0002}, DetectLogitechG203LControllers},
    {{"Logitech G203 Lightsync", LOGITECH_VID, 0xC09D, 1, 0xFF00, 0x0002}, DetectLogitechG203LControllers},
    {{"Logitech G203 Prodigy", LOGITECH_VID, 0xC084, 1, 0xFF00, ANY}, DetectLogitechG203ProdigyControllers},
    {{"Logitech G213", LOGITECH_VID, 0xC336, 1, 0xFF43, 0x0602}, DetectLogitechG213Controllers},
    {{"Logitech G303 Daedalus Apex", LOGITECH_VID, 0xC080, 1, 0xFF00, ANY}, DetectLogitechGLightsyncControllers},
    {{"Logitech G403 HERO", LOGITECH_VID, 0xC08F, 1, 0xFF00, ANY}, DetectLogitechGLightsyncControllers},
    {{"Logitech G403 Wireless Gaming Mouse (wired)", LOGITECH_VID, 0xC082, 1, 0xFF00, 0x0002}, DetectLogitechWiredLightspeedControllers},
    {{"Logitech G403 Prodigy Gaming Mouse", LOGITECH_VID, 0xC083, 1, 0xFF00, 0x0002}, DetectLogitechWiredLightspeedControllers},
    {{"Logitech G502 HERO Gaming Mouse", LOGITECH_VID, 0xC08B, 1, 0xFF00, 0x0002}, DetectLogitechWiredLightspeedControllers},
    {{"Logitech G502 Wireless Gaming Mouse (wired)", LOGITECH_VID, 0xC08D, ANY, 0xFF00, 0x0002}, DetectLogitechWiredLightspeedControllers},
    {{"Logitech G502 Proteus Spectrum Gaming Mouse", LOGITECH_VID, 0xC332, 1, 0xFF00, 0x0002}, DetectLogitechWiredLightspeedControllers},
    {{"Logitech G600 Gaming Mouse", LOGITECH_VID, 0xC24A, 1, 0xFF80, ANY}, DetectLogitechG600Controllers},
    {{"Logitech G633 Gaming Headset", LOGITECH_VID, 0x0A5C, 3, 0xFF43, 0x0202}, DetectLogitechWiredLightspeedControllers},
    {{"Logitech G635 Gaming Headset", LOGITECH_VID, 0x0A89, 3, 0xFF43, 0x0202}, DetectLogitechWiredLightspeedControllers},
    {{"Logitech G703 HERO Wireless Gaming Mouse (wired)", LOGITECH_VID, 0xC090, ANY, 0xFF00, 0x0002}, DetectLogitechWiredLightspeedControllers},
    {{"Logitech G703 Wireless Gaming Mouse (wired)", LOGITECH_VID, 0xC087, 1, 0xFF00, 0x0002}, DetectLogitechWiredLightspeedControllers},
    {{"Logitech G733 Gaming Headset", LOGITECH_VID, 0x0AFE, 3, 0xFF43, 0x0202}, DetectLogitechWiredLightspeedControllers},
    {{"Logitech G733 Gaming Headset", LOGITECH_VID, 0x0B1F, 3, 0xFF43, 0x0202}, DetectLogitechWiredLightspeedControllers},
    {{"Logitech G733 Gaming Headset", LOGITECH_VID, 0x0AB5, 3, 0xFF43, 0x0202}, DetectLogitechWiredLightspeedControllers},
    {{"Logitech G813 RGB Mechanical Gaming Keyboard", LOGITECH_VID, 0xC232, 1, 0xFF43, ANY}, DetectLogitechG815Controllers},
    {{"Logitech G815 RGB Mechanical Gaming Keyboard", LOGITECH_VID, 0xC33F, 1, 0xFF43, ANY}, DetectLogitechG815Controllers},
    {{"Logitech G900 Wireless Gaming Mouse (wired)", LOGITECH_VID, 0xC081, 1, 0xFF00, 0x0002}, DetectLogitechWiredLightspeedControllers},
    {{"Logitech G903 HERO Wireless Gaming Mouse (wired)", LOGITECH_VID, 0xC091, 2, 0xFF00, 0x0002}, DetectLogitechWiredLightspeedControllers},
    {{"Logitech G903 Wireless Gaming Mouse (wired)", LOGITECH_VID, 0xC086, 1, 0xFF00, 0x0002}, DetectLogitechWiredLightspeedControllers},
    {{"Logitech G915TKL Wireless RGB Mechanical Gaming Keyboard", LOGITECH_VID, 0xC545, 2, 0xFF00, 0x0002}, DetectLogitechG915ReceiverControllers},
    {{"Logitech G915TKL Wireless RGB Mechanical Gaming Keyboard (Wired)", LOGITECH_VID, 0xC343, 2, 0xFF00, 0x0002}, DetectLogitechG915WiredControllers},
    {{"Logitech G915 Wireless RGB Mechanical Gaming Keyboard (Receiver 2)", LOGITECH_VID, 0xC547, 2, 0xFF00, 0x0002}, DetectLogitechG915Receiver2Controllers},
    {{"Logitech G915 Wireless RGB Mechanical Gaming Keyboard", LOGITECH_VID, 0xC541, 2, 0xFF00, 0x0002}, DetectLogitechG915ReceiverControllers},
    {{"Logitech G915 Wireless RGB Mechanical Gaming Keyboard (Wired)", LOGITECH_VID, 0xC33E, 2, 0xFF00, 0x0002}, DetectLogitechG915WiredControllers},
    {{"Logitech G933 Lightsync Headset", LOGITECH_VID, 0x0A5B, 3, 0xFF43, 0x0202}, DetectLogitechG933Controllers},
    {{"Logitech G935 Gaming Headset", LOGITECH_VID, 0x0A87, 3, 0xFF43, 0x0202}, DetectLogitechWiredLightspeedControllers},
    {{"Logitech G Powerplay Mousepad", LOGITECH_VID, 0xC53A, 2, 0xFF00, 0x0001}, DetectLogitechLightspeedReceiverControllers},
    {{"Logitech Lightspeed Receiver", LOGITECH_VID, 0xC539, 2, 0xFF00, 0x0001}, DetectLogitechLightspeedReceiverControllers},
    {{"Logitech G Pro HERO Gaming Mouse", LOGITECH_VID, 0xC08C, 1, 0xFF00, ANY}, DetectLogitechGProControllers},
    {{"Logitech G Pro Gaming Mouse", LOGITECH_VID, 0xC085, 1, 0xFF00, ANY}, DetectLogitechGProControllers},
    {{"Logitech G Pro Wireless Gaming Mouse (wired)", LOGITECH_VID, 0xC088, 2, 0xFF00, 0x0002}, DetectLogitechWiredLightspeedControllers},
    {{"Logitech X56 Rhino Hotas Joystick", X56_VID, 0x2221, 2, 0xFF00, 0x0001}, DetectLogitechX56Controllers},
    {{"Logitech X56 Rhino Hotas Joystick", X56_VID, 0x2221, 2, 0xFF00, 0x0003}, DetectLogitechX56Controllers},
    {{"Logitech X56 Rhino Hotas Throttle", X56_VID, 0xA221, 2, 0xFF00, 0x0001}, DetectLogitechX56Controllers},
    {{"Logitech X56 Rhino Hotas Throttle", X56_VID, 0xA221, 2, 0xFF00, 0x0003}, DetectLogitechX56Controllers},
};

// The initialiser does the work: it runs with this file's other static initialisation, so no
// caller has to name the table. It must stay below REGISTRATIONS, since objects in one file are
// initialised in the order of their definitions. A further model needs a row in the table and the
// include for its detector, but no change here.
const bool registered = RegisterHIDDetectRows(REGISTRATIONS);
}
