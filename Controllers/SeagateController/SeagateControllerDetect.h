/*
 * Declares the FireCuda detection pass, which returns one controller per opened drive.
 */
#pragma once

#include "DetectionManager.h"

DetectedControllers DetectSeagateControllers();
