#pragma once

#include <cstddef>

// SCSI disks that take vendor commands (lighting behind a storage bridge).

// One node of the device list. The strings are heap copies owned by the list.
struct scsi_device_info
{
    char*             path;      // "/dev/sgN"
    char*             vendor;    // at most 511 characters, '_' read as a blank
    char*             product;   // likewise
    scsi_device_info* next;
};

struct scsi_device;

// Time a pass-through command may take before the kernel aborts it.
constexpr unsigned int SCSI_PASSTHROUGH_TIMEOUT_MS = 20000;
constexpr size_t       SCSI_MAX_CDB_BYTES          = 16;
constexpr size_t       SCSI_MAX_NAME_CHARS         = 511;

// Every SCSI generic device, by device number. Disks carry vendor and
// product; other device types carry empty strings. With both filters given
// only entries whose vendor and product begin with them are kept. Null when
// there is none; the caller frees the list.
scsi_device_info* scsi_enumerate(const char* vendor, const char* product);
void              scsi_free_enumeration(scsi_device_info* head);

// Opens an existing device for reading and writing; null on failure.
scsi_device* scsi_open_path(const char* path);
// Closes the device and frees its record; null does nothing.
void         scsi_close(scsi_device* device);

// One command with outgoing data (SG_IO, data to the device, 20 s time-out).
// The sense bytes come back in `sense`. 0 when the command completed without
// error, -1 otherwise or when the arguments are out of range (a CDB of more
// than 16 bytes is refused).
int scsi_write(scsi_device* device, const unsigned char* data, size_t data_length, const unsigned char* cdb,
               size_t cdb_length, unsigned char* sense, size_t sense_length);
