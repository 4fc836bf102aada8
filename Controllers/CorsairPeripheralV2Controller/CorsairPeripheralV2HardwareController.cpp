/*
 * Takes the device under software control on construction and sends colours in the layout that
 * matches the resource the base class settled on, planar or interleaved.
 */
#include "CorsairPeripheralV2HardwareController.h"

#include "LogManager.h"

CorsairPeripheralV2HWController::CorsairPeripheralV2HWController(hid_device* dev_handle, const char* path,
                                                                 const std::string& dev_name, uint16_t vid,
                                                                 uint16_t pid)
    : CorsairPeripheralV2Controller(dev_handle, path, dev_name, vid, pid)
{
    // Has to follow the base constructor, which sets the command byte, report length and read
    // address this call uses.
    TakeSoftwareControl();
}

void CorsairPeripheralV2HWController::SetLEDs(const std::vector<rgb_color*>& colors)
{
    switch(lighting_endpoint)
    {
        case CORSAIR_V2_ENDPOINT_PLANAR:
            WriteColours(CorsairV2PlanarBuffer(colors));
            break;
        case CORSAIR_V2_ENDPOINT_INTERLEAVED:
            WriteColours(CorsairV2InterleavedBuffer(colors));
            break;
        default:
            LOG_ERROR("[%s] Error setting Direct mode: Device supportes returned %i", name.c_str(),
                      lighting_endpoint);
            break;
    }
}
