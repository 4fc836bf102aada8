#pragma once

#include <QString>

// Card columns for the dashboard's width: 5 from 1240 px, 4 from 1150 px, else 3.
inline int EffectCardColumnsForWidth(int width)
{
    return width >= 1240 ? 5 : (width >= 1150 ? 4 : 3);
}

// Fixed height of every card so that the rows fill the card area's viewport
// (never below 160 px) with 8 px between rows; 82..120 px.
int EffectCardHeight(int viewport_height, int cards, int columns);

// True for the software-driven effects of the advanced view (Music, Video).
bool IsMediaEffect(const QString& effect);
