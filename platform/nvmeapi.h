#pragma once

#include <cstddef>
#include <cstdint>

// NVMe controllers that take vendor admin commands (lighting on the drive).

// One node of the device list; the strings are heap copies owned by the list.
struct nvme_device_info
{
    char*             path;    // "/dev/nvmeN", the controller's character device
    char*             model;   // the controller's model text, at most 511 characters
    nvme_device_info* next;
};

struct nvme_device;

constexpr size_t NVME_MAX_NAME_CHARS = 511;
// Largest data area a lighting command moves; longer requests are refused.
constexpr size_t NVME_MAX_DATA_BYTES = 4096;

// Every NVMe controller, by number; null when there is none.
nvme_device_info* nvme_enumerate();
void              nvme_free_enumeration(nvme_device_info* head);

nvme_device* nvme_open_path(const char* path);
void         nvme_close(nvme_device* device);

// One admin command. The data direction follows the opcode's two low bits, as
// the NVMe standard defines them (1 to the controller, 2 from it).
struct nvme_admin_command
{
    uint8_t  opcode      = 0;
    uint32_t nsid        = 0;
    uint32_t cdw10       = 0;
    uint32_t cdw11       = 0;
    uint32_t cdw12       = 0;
    uint32_t cdw13       = 0;
    uint32_t cdw14       = 0;
    uint32_t cdw15       = 0;
    void*    data        = nullptr;
    uint32_t data_length = 0;
    uint32_t timeout_ms  = 0;   // 0: the kernel's default
    uint32_t result      = 0;   // completion dword 0, filled in
};

// NVME_IOCTL_ADMIN_CMD: 0 on success, the NVMe status when the controller
// refused the command, -errno when the kernel did, -EINVAL for bad arguments.
int nvme_admin(nvme_device* device, nvme_admin_command& command);
