#pragma once

// Devices that split their reports over two top-level collections of one
// interface: hidapi lists each collection as its own record (same path), so
// both are found by usage in the enumeration list, each opened on its own
// handle.

#include <hidapi/hidapi.h>

#include <cstdint>

struct HidCollectionPair
{
    hid_device* first  = nullptr;
    hid_device* second = nullptr;

    bool Complete() const { return first && second; }
    // Closes whichever handle is open.
    void Close();
};

// Walks the device's enumeration list from the record matching `info` (or,
// when it is not listed, info's own list) on over the records with info's vendor id,
// product id, interface number, usage page and path (the node), opening the first one of usage
// `first_usage` and the first one of `second_usage`; stops once both are open.
// A record that cannot be opened leaves its handle empty. At most a bounded
// number of records are looked at.
HidCollectionPair OpenCollectionPair(hid_device_info* info, uint16_t first_usage, uint16_t second_usage);
