/*
 * Takes the device under software control once the base constructor has looked it up, then sends
 * each set of colours as one planar buffer: red bytes, then green, then blue.
 */
#include "CorsairPeripheralV2SoftwareController.h"

CorsairPeripheralV2SWController::CorsairPeripheralV2SWController(hid_device* dev_handle, const char* path,
                                                                 const std::string& dev_name, uint16_t vid,
                                                                 uint16_t pid)
    : CorsairPeripheralV2Controller(dev_handle, path, dev_name, vid, pid)
{
    TakeSoftwareControl();
}

void CorsairPeripheralV2SWController::SetLEDs(const std::vector<rgb_color*>& colors)
{
    WriteColours(CorsairV2PlanarBuffer(colors));
}
