#include "Controllers/LenovoControllers/LenovoDetect.h"

// Placeholder until the device is driven: finds nothing.
DetectedControllers DetectLenovoK500Controllers(hid_device_info*, const std::string&)
{
    return {};
}
