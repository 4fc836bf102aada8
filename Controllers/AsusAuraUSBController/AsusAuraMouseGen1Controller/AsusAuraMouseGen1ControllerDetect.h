/*
 * Declares the detection functions for the Spatha and the Strix Evolve.
 */
#pragma once

#include "DetectionManager.h"

#include <string>

DetectedControllers DetectAsusROGSpathaControllers(hid_device_info* info, const std::string& name);
DetectedControllers DetectAsusROGStrixEvolveControllers(hid_device_info* info, const std::string& name);
