#pragma once

#include <QString>

// The dashboard's dark sheet (layout "dashboard") and the light one (layout "legacy").
QString DashboardStyleSheet();
QString LightDashboardStyleSheet();
QString ListWidgetStyleSheet(bool light);
