#pragma once

#include "HexBytes.h"
#include "SimulatedSMBus.h"
#include "SMBusTraffic.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// Registers from `first` on hold the bytes of `hex`.
inline void SetRegisters(IndirectChip& chip, uint16_t first, const std::string& hex)
{
    std::vector<uint8_t> bytes = Bytes(hex);
    for(size_t i = 0; i < bytes.size(); i++)
    {
        chip.memory[static_cast<uint16_t>(first + i)] = bytes[i];
    }
}

// An ENE chip on the simulated bus: the probe signature in commands
// 0xA0-0xAF, the version text at 0x1000 and configuration bytes at 0x1C00.
inline void MakeENEChip(IndirectChip& chip, const std::string& version, const std::map<uint8_t, uint8_t>& config)
{
    chip.SetCommandRamp(0xA0, 16, 0x00);
    for(size_t i = 0; i < version.size() && i < 16; i++)
    {
        chip.memory[static_cast<uint16_t>(0x1000 + i)] = static_cast<uint8_t>(version[i]);
    }
    for(const auto& [index, value] : config)
    {
        chip.memory[static_cast<uint16_t>(0x1C00 + index)] = value;
    }
}

// The configuration of a chip with LED count `leds` (byte 0x02) and zone
// channels and counts from the channel offset 0x13.
inline std::map<uint8_t, uint8_t> ENEConfig(uint8_t leds, const std::vector<std::pair<uint8_t, uint8_t>>& zones,
                                            uint8_t channel_offset = 0x13)
{
    std::map<uint8_t, uint8_t> config{{0x02, leds}};
    for(size_t z = 0; z < zones.size(); z++)
    {
        config[static_cast<uint8_t>(channel_offset + z)] = zones[z].first;
        config[static_cast<uint8_t>(0x03 + z)]            = zones[z].second;
    }
    return config;
}

// The bus log seen as ENE register traffic of one address, one entry per
// data transfer: "8021=06" a byte write, "8000<11 33 22" a block write,
// "8021?" a read; a failed transfer keeps its " !".
inline std::vector<std::string> ENERegisterTraffic(const std::vector<std::string>& log, uint8_t address)
{
    std::vector<std::string> out;
    uint16_t                 reg = 0;
    char                     buf[160];
    for(const std::string& line : LinesTo(log, address))
    {
        unsigned    cmd = 0, value = 0;
        const char* fail = line.size() > 2 && line.compare(line.size() - 2, 2, " !") == 0 ? " !" : "";
        const char* rest = line.c_str() + AddressPrefix(address).size();
        if(std::sscanf(rest, "W word %x %x", &cmd, &value) == 2 && cmd == 0x00)
        {
            reg = static_cast<uint16_t>((value >> 8) | (value << 8));
        }
        else if(std::sscanf(rest, "W byte_data %x %x", &cmd, &value) == 2 && cmd == 0x01)
        {
            std::snprintf(buf, sizeof(buf), "%04x=%02x%s", reg, value, fail);
            out.push_back(buf);
            reg++;
        }
        else if(std::strncmp(rest, "W block 03 n=", 13) == 0)
        {
            const char* bytes = std::strchr(rest + 13, ' ');
            std::string data  = bytes ? std::string(bytes + 1) : std::string();
            if(*fail && data.size() >= 2)
            {
                data.resize(data.size() - 2);
            }
            std::snprintf(buf, sizeof(buf), "%04x<%s%s", reg, data.c_str(), fail);
            out.push_back(buf);
        }
        else if(std::strncmp(rest, "R byte_data 81", 14) == 0)
        {
            std::snprintf(buf, sizeof(buf), "%04x?%s", reg, fail);
            out.push_back(buf);
            reg++;
        }
    }
    return out;
}
