#pragma once

#include <QMetaType>

// Device pointers travel through the pages' signals; the window code never
// needs the device class itself for that.
class RGBController;
Q_DECLARE_OPAQUE_POINTER(RGBController*)
