#pragma once

// A hidraw node lists each top-level collection as its own enumeration
// record, with the node's path. A family that matches more than one
// collection of a node builds its device from the first and asks here
// before building another.

// True when a device registered with the detection manager was built on
// the node at `path` (its HID path, or its location "HID: <path>").
bool HidNodeHasDevice(const char* path);
