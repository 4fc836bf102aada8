// Minimal bodies of the LED-group editor's operations the output and the
// zone LED counts call; the editor itself fills them.
#include "KervaniDashboard.h"

bool KervaniDashboard::ApplyModeToLedGroup(const QString&)
{
    return false;
}

void KervaniDashboard::RebuildLedGroupPanel()
{
}
