#pragma once

#include "DetectionManager.h"

// SSD enclosures with an ENE chip behind a vendor SCSI command.
DetectedControllers DetectROGArionControllers();
// The first NVMe drive with an ENE chip behind vendor admin commands.
DetectedControllers DetectSpectrixS40GControllers();
