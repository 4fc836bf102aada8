#include "RGBControllerTypes.h"

void matrix_map::Set(uint32_t new_height, uint32_t new_width, const uint32_t* source)
{
    height = new_height;
    width  = new_width;
    size_t cells = static_cast<size_t>(new_height) * static_cast<size_t>(new_width);
    map.assign(cells, 0);
    if(source)
    {
        map.assign(source, source + cells);
    }
}
