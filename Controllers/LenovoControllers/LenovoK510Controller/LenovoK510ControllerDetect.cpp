#include "Controllers/LenovoControllers/LenovoDetect.h"

// Placeholder until the device is driven: finds nothing.
DetectedControllers DetectLenovoK510Controllers(hid_device_info*, const std::string&)
{
    return {};
}
