#pragma once

// Two colours within `tolerance` of each other in every channel.

#include <QColor>

#include <cstdlib>

inline bool ColorNear(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}
