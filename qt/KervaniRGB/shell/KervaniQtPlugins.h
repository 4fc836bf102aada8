#pragma once

#include <QStringList>

// The only folders the window takes Qt plug-ins from: Qt's own plug-in
// folder, never the program's folder or one from the environment.
QStringList QtOwnPluginFolders();

// Makes QtOwnPluginFolders the library paths. Called before the application
// object (which then drops the folders from the environment) and again after
// it, since making it adds the program's folder back.
void UseOnlyQtOwnPluginFolders();
