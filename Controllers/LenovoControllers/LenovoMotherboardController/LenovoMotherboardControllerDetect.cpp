#include "Controllers/LenovoControllers/LenovoDetect.h"

// Placeholder until the device is driven: finds nothing.
DetectedControllers DetectLenovoMotherboardControllers(hid_device_info*, const std::string&)
{
    return {};
}
