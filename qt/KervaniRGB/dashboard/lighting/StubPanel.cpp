// Placeholder bodies until the effects panel lands.
#include "KervaniDashboard.h"

#include <QWidget>

// Keeps enough effect state for the dashboard's previews: the setters store the name, colour and
// colour list, and the Preview getters hand back copies of those fields. The methods with empty
// bodies leave state and screen as they are.
QWidget* KervaniDashboard::BuildEffectsPanel()
{
    // The dashboard is the parent, so Qt deletes the empty panel with it.
    return new QWidget(this);
}

void KervaniDashboard::SetCurrentEffect(const QString& name, const QColor& color, int, int, int,
                                        const std::vector<QColor>& colors)
{
    current_effect = name;
    current_color  = color;
    current_colors = colors;
}

void KervaniDashboard::SetSelectedColor(const QColor& color, bool)
{
    // The colour list stays as it was, so after this call it may no longer contain the single
    // colour.
    current_color = color;
}

void KervaniDashboard::RebuildColorList() {}
void KervaniDashboard::UpdateColorInfo() {}
void KervaniDashboard::UpdateSpeedRowVisibility(const QString&) {}
void KervaniDashboard::ShowColorAreaForEffect() {}

QColor KervaniDashboard::PreviewColor() const
{
    return current_color;
}

std::vector<QColor> KervaniDashboard::PreviewColors() const
{
    return current_colors;
}

QString KervaniDashboard::PreviewEffectName() const
{
    return current_effect;
}

void KervaniDashboard::RefreshEffectPreview() {}
void KervaniDashboard::UpdateCurrentEffectLabel() {}
void KervaniDashboard::MarkEffectPending() {}
void KervaniDashboard::ApplyPendingEffect(bool) {}
