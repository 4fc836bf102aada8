#pragma once

#include "super_io.h"

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// Super I/O chips behind index/data port pairs. A chip enters configuration
// mode after its entry key (0x87, 0x87) is written to its index port; outside
// it, data reads give 0xFF and data writes are dropped. Every port access is
// logged: "2e <- 87" (write), "2f -> 12" (read).
class SimulatedSuperIo : public SuperIoPorts
{
public:
    struct Chip
    {
        std::array<uint8_t, 256> regs{};
        uint8_t                  index     = 0;
        bool                     in_config = false;
        int                      key_bytes = 0;   // entry-key bytes seen in a row
    };

    int Open() override;
    int Read(uint16_t port, uint8_t& value) override;
    int Write(uint16_t port, uint8_t value) override;

    // Adds a chip at an index port (0x2E or 0x4E); its data port is the next one.
    Chip& AddChip(uint16_t index_port);
    Chip& ChipAt(uint16_t index_port);

    std::vector<std::string> Log();
    void                     ClearLog();

    int open_result  = 0;    // what Open returns
    int opens        = 0;
    int fail_reads   = 0;    // the next reads fail with -EIO
    bool yield_between_accesses = false;   // widens races in thread tests

private:
    Chip* Find(uint16_t port, bool& is_data);

    std::mutex                 mutex;
    std::map<uint16_t, Chip>   chips;
    std::vector<std::string>   log;
};
