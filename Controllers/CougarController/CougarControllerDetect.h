/*
 * Declares the detect functions, whose shared signature lets a registrar take either.
 */
#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectCougarKeyboardControllers(hid_device_info* info, const std::string& name);
DetectedControllers DetectCougarRevengerSTControllers(hid_device_info* info, const std::string& name);
