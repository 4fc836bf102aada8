/*
 * Declares the detection entry point for listed Kasa Smart lamps.
 */
#pragma once

#include "DetectionManager.h"

DetectedControllers DetectKasaSmartControllers();
