#pragma once

#include "SPDAccessor.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class SPDDetector;

// One occupied slot, as memory-module detectors receive it.
class SPDWrapper
{
public:
    explicit SPDWrapper(const SPDDetector& detector);
    SPDWrapper(const SPDWrapper& other);
    SPDWrapper& operator=(const SPDWrapper& other);
    SPDWrapper(SPDWrapper&&) noexcept            = default;
    SPDWrapper& operator=(SPDWrapper&&) noexcept = default;
    ~SPDWrapper()                                = default;

    int          GetIndex() const;   // slot number, 0 at 0x50
    uint8_t      GetAddress() const;
    int          GetMemoryType() const;
    uint16_t     GetJEDECID() const;
    uint8_t      GetManufacturerData(uint16_t index) const;
    // out.size() manufacturer bytes from `first` in one read (zeros without a reader).
    void         ReadManufacturerData(uint16_t first, std::span<uint8_t> out) const;
    SPDAccessor* GetAccessor() const;   // null for a type without a reader

private:
    static constexpr uint8_t FIRST_SLOT_ADDRESS = 0x50;

    std::unique_ptr<SPDAccessor> accessor;
    uint8_t                      address     = 0;
    uint16_t                     jedec_id    = 0;
    int                          memory_type = 0;
};

bool AnySlotHasJEDECID(const std::vector<SPDWrapper>& slots, uint16_t jedec_id);
std::vector<const SPDWrapper*> SelectDIMMsByJEDECID(const std::vector<SPDWrapper>& slots, uint16_t jedec_id);

// The slot mask (bit n for slot n, 0-7) of the slots `keep` accepts. Null
// slots and slots outside 0-7 are passed over without a call.
uint8_t SlotMask(const std::vector<SPDWrapper*>& slots, const std::function<bool(const SPDWrapper&)>& keep);
