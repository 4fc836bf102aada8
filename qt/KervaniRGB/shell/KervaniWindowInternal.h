#pragma once

// Small helpers shared by the window's source files.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include <QByteArray>
#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include "RGBController.h"

inline QString LocationOf(RGBController* controller)
{
    return QString::fromStdString(controller->GetLocation());
}

// UTF-8 of a text for a log line; `holder` keeps the bytes alive.
inline const char* Utf8(const QString& text, QByteArray& holder)
{
    holder = text.toUtf8();
    return holder.constData();
}

// A whole JSON number that fits a 32-bit signed integer, else the default.
inline int ReadJsonInt(const QJsonObject& object, const char* key, int fallback)
{
    QJsonValue value = object.value(QLatin1String(key));
    if(!value.isDouble())
    {
        return fallback;
    }
    double number = value.toDouble();
    if(std::floor(number) != number || number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
    {
        return fallback;
    }
    return static_cast<int>(number);
}

inline bool HasController(const std::vector<RGBController*>& list, RGBController* controller)
{
    return std::find(list.begin(), list.end(), controller) != list.end();
}

// The valid colours of an object's "colors" array in order; one opaque white when none is.
inline std::vector<QColor> ReadColorList(const QJsonObject& object)
{
    std::vector<QColor> colors;
    for(const QJsonValue& text : object.value(QStringLiteral("colors")).toArray())
    {
        QColor color(text.toString());
        if(text.isString() && color.isValid())
        {
            colors.push_back(color);
        }
    }
    if(colors.empty())
    {
        colors.push_back(QColor(255, 255, 255, 255));
    }
    return colors;
}

// One of the basic effects the effects page can show.
inline bool IsKnownEffectName(const QString& effect)
{
    static const QStringList known = { "off", "static", "breathing", "cycling", "multicolor cycling", "random", "wave", "rainbow" };
    return known.contains(effect.toLower());
}
