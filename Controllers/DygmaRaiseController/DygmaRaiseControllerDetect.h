#pragma once

#include "DetectionManager.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Device paths of the serial ports of the USB device with these ids.
using DygmaSerialPortLookup = std::function<std::vector<std::string>(uint16_t vid, uint16_t pid)>;

DetectedControllers DetectDygmaRaiseControllers();

// The same, with the serial port lookup handed in.
DetectedControllers DetectDygmaRaiseControllersWithLookup(const DygmaSerialPortLookup& find_ports);
