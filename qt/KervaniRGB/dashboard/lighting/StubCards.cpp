// Placeholder bodies until the effect view and the card grid land.
#include "KervaniDashboard.h"

// These bodies give the linker a definition for each member. A call returns at once, leaves
// widgets and fields as they were, and ignores its arguments.
void KervaniDashboard::RefreshEffectView() {}
void KervaniDashboard::ShowPanelForCurrentEffect() {}
void KervaniDashboard::ShowVideoPanel() {}
void KervaniDashboard::LoadFocusedDeviceEffect() {}
void KervaniDashboard::UpdateDeviceHeader() {}
void KervaniDashboard::SetMusicSettingsMixed(bool) {}
void KervaniDashboard::RebuildEffectCards() {}
void KervaniDashboard::SelectEffectCard(const QString&, const QString&, const QString&) {}
void KervaniDashboard::FitEffectCardArea() {}
void KervaniDashboard::FitEffectCardHeights() {}
