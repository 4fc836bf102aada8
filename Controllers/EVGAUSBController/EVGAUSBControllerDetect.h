/*
 * Declares the detection functions for EVGA USB keyboards and mice; the wired and wireless mouse
 * variants have the plain signature of the others and supply the connection argument themselves.
 */
#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectEVGAKeyboardControllers(hid_device_info* info, const std::string& name);
DetectedControllers DetectEVGAMouseControllers(hid_device_info* info, const std::string& name, int connection);
DetectedControllers DetectWiredEVGAMouseControllers(hid_device_info* info, const std::string& name);
DetectedControllers DetectWirelessEVGAMouseControllers(hid_device_info* info, const std::string& name);
DetectedControllers DetectEVGAX12Controllers(hid_device_info* info, const std::string& name);
