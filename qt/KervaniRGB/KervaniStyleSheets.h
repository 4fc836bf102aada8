#pragma once

#include <QString>

// The dashboard's dark sheet (layout "dashboard") and the light one (layout "legacy").
QString DashboardStyleSheet();
QString LightDashboardStyleSheet();
QString ListWidgetStyleSheet(bool light);
// Message boxes and text-input dialogs (QMessageBox, QInputDialog) in the
// window's colours; the dashboard sheets hold these rules too, and the
// input dialogs' field rule besides.
QString MessageDialogStyleSheet(bool light);
// Combo boxes under `scope` (a selector, empty for all) open a plain list
// below the box on `background`, without the light scroll bars above and
// below the list that the style's own pop-up shows. Put it before the
// sheet's own rule for the pop-up's list, which then keeps its border.
QString ComboPopupStyleSheet(const QString& scope, const QString& background);
