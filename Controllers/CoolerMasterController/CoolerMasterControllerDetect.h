#pragma once

// The detect functions of the Cooler Master devices whose families keep no
// detect file of their own; every Cooler Master registration is made with
// them, in one place and one order.

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectCoolerMasterGD160Controllers(hid_device_info* info, const std::string& name);
DetectedControllers DetectCoolerMasterGPUControllers(hid_device_info* info, const std::string& name);
DetectedControllers DetectCoolerMasterMonitorControllers(hid_device_info* info, const std::string& name);
DetectedControllers DetectCoolerMasterMM711Controllers(hid_device_info* info, const std::string& name);
DetectedControllers DetectCoolerMasterMM712Controllers(hid_device_info* info, const std::string& name);
DetectedControllers DetectCoolerMasterMouseControllers(hid_device_info* info, const std::string& name);
DetectedControllers DetectCoolerMasterMousematControllers(hid_device_info* info, const std::string& name);
