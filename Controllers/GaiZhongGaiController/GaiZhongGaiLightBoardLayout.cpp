#include "GaiZhongGaiLightBoardLayout.h"

#include <cmath>

namespace
{
constexpr std::size_t MAX_TILES      = 120;
constexpr std::size_t SCALE_BYTE     = 120;
constexpr std::size_t ROTATION_BYTE  = 121;
constexpr std::size_t COL_OFFSET     = 122;
constexpr std::size_t ROW_OFFSET     = 123;
constexpr std::size_t COLUMNS_BYTE   = 124;
constexpr std::size_t ROWS_BYTE      = 125;

struct Tile
{
    int   steps;
    float step_angle;
    float led_radius;
    float edge_distance;
};

const float PI = std::acos(-1.0f);

// A tile with k sides has 2k steps; bytes outside these ranges carry no LEDs.
bool TileOf(uint8_t t, Tile& out)
{
    if(t >= 4 && t <= 7)
    {
        out = {6, PI / 3, 2.8f, 2.9f};
    }
    else if(t >= 8 && t <= 15)
    {
        out = {8, PI / 4, 3.54f, 5.0f};
    }
    else if(t >= 32 && t <= 63)
    {
        out = {12, PI / 6, 3.0f, 4.33f};
    }
    else
    {
        return false;
    }
    return true;
}

class Walk
{
public:
    Walk(const uint8_t* layout_in, LightBoardLayout& out_in) : layout(layout_in), out(out_in) {}

    void Place(uint8_t t, float px, float py, float pb, float theta)
    {
        Tile tile;
        if(!TileOf(t, tile))
        {
            return;
        }
        const float b   = tile.edge_distance;
        const float cx  = px + std::cos(theta) * (b + pb);
        const float cy  = py + std::sin(theta) * (b + pb);
        float       phi = theta > PI ? theta - PI : theta + PI;
        for(int i = 1; i < tile.steps; i++)
        {
            phi -= tile.step_angle;
            if(i % 2 == 1)
            {
                PlaceLED(cx + tile.led_radius * std::cos(phi), cy + tile.led_radius * std::sin(phi));
            }
            else if(!stopped && (t >> (i / 2 - 1)) & 1)
            {
                tile_index++;
                if(tile_index >= MAX_TILES)
                {
                    stopped = true;
                    continue;
                }
                Place(layout[tile_index], cx, cy, b, phi);
            }
        }
    }

private:
    void PlaceLED(float x, float y)
    {
        const float    scale   = layout[SCALE_BYTE] * 0.01f;
        const uint32_t columns = layout[COLUMNS_BYTE];
        const uint32_t rows    = layout[ROWS_BYTE];
        const uint32_t col     = static_cast<uint32_t>(static_cast<int>(x * scale + 0.5f) - layout[COL_OFFSET]) & 0xFF;
        const uint32_t row     = static_cast<uint32_t>(-static_cast<int>(y * scale + 0.5f) - layout[ROW_OFFSET]) & 0xFF;
        const uint32_t cell    = row * columns + col;
        if(cell < columns * rows && cell < LightBoardLayout::GRID_CELLS)
        {
            out.grid[cell] = out.led_count;
        }
        out.led_count++;
    }

    const uint8_t*    layout;
    LightBoardLayout& out;
    std::size_t       tile_index = 0;
    bool              stopped    = false;
};
}

LightBoardLayout BuildLightBoardLayout(const uint8_t* layout)
{
    LightBoardLayout out;
    out.grid.fill(LightBoardLayout::NO_LED);
    const float theta0 = static_cast<float>((21 - layout[ROTATION_BYTE]) % 12) * PI / 6;
    Walk(layout, out).Place(layout[0], 0.0f, 0.0f, 0.0f, theta0);
    return out;
}
