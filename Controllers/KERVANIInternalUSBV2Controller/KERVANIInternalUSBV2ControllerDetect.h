#pragma once

#include "DetectionManager.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Device paths of the serial ports of the USB device with these ids.
using KERVANISerialPortLookup = std::function<std::vector<std::string>(uint16_t vid, uint16_t pid)>;

DetectedControllers DetectKERVANIInternalUSBV2Controllers(hid_device_info* info, const std::string& name);

// The same, with the serial port lookup handed in.
DetectedControllers DetectKERVANIInternalUSBV2ControllersWithLookup(hid_device_info* info, const std::string& name,
                                                                    const KERVANISerialPortLookup& find_ports);
