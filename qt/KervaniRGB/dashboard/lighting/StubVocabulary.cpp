// Placeholder bodies until the effect vocabulary and colour functions land.
#include "KervaniDashboard.h"
#include "KervaniEffectVocabulary.h"

// Answers the vocabulary and colour queries with neutral values: the effect name serves as its own
// display text, colours come from the argument, the dashboard's fields or plain white, and the
// actions do nothing.
EffectDisplayText EffectDisplayEntry(const QString& name)
{
    return { name, name, QString() };
}

const std::vector<EffectDisplayText>& SoftwareEffectList()
{
    // Static because a reference is returned; a local list would dangle.
    static const std::vector<EffectDisplayText> list;
    return list;
}

std::vector<QColor> DefaultEffectColors(const QString&, int)
{
    return { QColor(255, 255, 255) };
}

QColor EffectPreviewColor(const QString&, const QColor& base, double, int, int, const std::vector<QColor>&)
{
    return base;
}

QString FormatPlaybackTime(qint64)
{
    return QString();
}

std::vector<QColor> KervaniDashboard::CurrentColors() const
{
    return current_colors;
}

void KervaniDashboard::SetCustomColors(const std::vector<QColor>&) {}

int KervaniDashboard::EffectColorCount() const
{
    // Fixed, whatever current_effect or the size of current_colors.
    return 8;
}

int KervaniDashboard::CurrentEffectModeIndex() const
{
    // Not a usable index, so test it before indexing.
    return -1;
}

void KervaniDashboard::ClearDevices() {}
void KervaniDashboard::SelectVideoScreenSource() {}
void KervaniDashboard::SetVideoSource(const QString&, const QString&) {}

QColor KervaniDashboard::PreviewLedColor(const QString&, unsigned, int, int, int) const
{
    return current_color;
}

QColor KervaniDashboard::LedGroupPreviewColor(const LedGroup& group, unsigned, int) const
{
    // Takes the group's own colour, where PreviewLedColor takes the dashboard's.
    return group.active_color;
}

QColor KervaniDashboard::MusicPreviewColor(double, double) const
{
    return QColor(255, 255, 255);
}

void KervaniDashboard::OpenLedPreview() {}
