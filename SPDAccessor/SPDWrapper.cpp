#include "SPDWrapper.h"

#include "SPDDetector.h"

#include <algorithm>

SPDWrapper::SPDWrapper(const SPDDetector& detector)
    : accessor(SPDAccessor::ForMemoryType(detector.GetMemoryType(), detector.GetBus(), detector.GetAddress())),
      address(detector.GetAddress()),
      memory_type(detector.GetMemoryType())
{
    jedec_id = accessor ? accessor->GetJEDECID() : 0;
}

SPDWrapper::SPDWrapper(const SPDWrapper& other) : address(other.address), memory_type(other.memory_type)
{
    if(other.accessor)
    {
        accessor = other.accessor->Clone();
        jedec_id = accessor->GetJEDECID();
    }
}

SPDWrapper& SPDWrapper::operator=(const SPDWrapper& other)
{
    if(this != &other)
    {
        SPDWrapper copy(other);
        *this = std::move(copy);
    }
    return *this;
}

int SPDWrapper::GetIndex() const
{
    return address - FIRST_SLOT_ADDRESS;
}

uint8_t SPDWrapper::GetAddress() const
{
    return address;
}

int SPDWrapper::GetMemoryType() const
{
    return memory_type;
}

uint16_t SPDWrapper::GetJEDECID() const
{
    return jedec_id;
}

uint8_t SPDWrapper::GetManufacturerData(uint16_t index) const
{
    return accessor ? accessor->GetManufacturerData(index) : 0;
}

void SPDWrapper::ReadManufacturerData(uint16_t first, std::span<uint8_t> out) const
{
    if(!accessor)
    {
        std::fill(out.begin(), out.end(), 0);
        return;
    }
    accessor->ReadManufacturerData(first, out);
}

SPDAccessor* SPDWrapper::GetAccessor() const
{
    return accessor.get();
}

bool AnySlotHasJEDECID(const std::vector<SPDWrapper>& slots, uint16_t jedec_id)
{
    for(const SPDWrapper& slot : slots)
    {
        if(slot.GetJEDECID() == jedec_id)
        {
            return true;
        }
    }
    return false;
}

std::vector<const SPDWrapper*> SelectDIMMsByJEDECID(const std::vector<SPDWrapper>& slots, uint16_t jedec_id)
{
    std::vector<const SPDWrapper*> selected;
    for(const SPDWrapper& slot : slots)
    {
        if(slot.GetJEDECID() == jedec_id)
        {
            selected.push_back(&slot);
        }
    }
    return selected;
}

uint8_t SlotMask(const std::vector<SPDWrapper*>& slots, const std::function<bool(const SPDWrapper&)>& keep)
{
    constexpr int SLOT_COUNT = 8;
    uint8_t       mask       = 0;
    for(const SPDWrapper* slot : slots)
    {
        if(slot == nullptr || slot->GetIndex() < 0 || slot->GetIndex() >= SLOT_COUNT || !keep(*slot))
        {
            continue;
        }
        mask |= static_cast<uint8_t>(1u << slot->GetIndex());
    }
    return mask;
}
