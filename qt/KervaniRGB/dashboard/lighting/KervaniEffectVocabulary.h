#pragma once

#include <vector>

#include <QColor>
#include <QString>
#include <QtGlobal>

// Name, translated label and translated description of an effect name.
struct EffectDisplayText
{
    QString name;
    QString label;
    QString description;
};

// The display table, looked up by the exact name; a missing name gives
// itself as label and an empty description.
EffectDisplayText EffectDisplayEntry(const QString& name);

// The eleven software effects of the normal view's cards, in card order.
const std::vector<EffectDisplayText>& SoftwareEffectList();

// Default colour list of an effect for a wanted number of colours.
std::vector<QColor> DefaultEffectColors(const QString& name, int count);

// The colours an effect starts with: Static takes the last custom list, cut to
// the slot count, when there is one; every other effect its default list.
std::vector<QColor> EffectStartColors(const QString& name, int count, const std::vector<QColor>& custom);

// Colour of LED i of n of an effect preview at time t.
QColor EffectPreviewColor(const QString& effect, const QColor& base, double t, int i, int n,
                          const std::vector<QColor>& colors);

// "mm:ss" of a playback position; a negative count reads as 0.
QString FormatPlaybackTime(qint64 milliseconds);
