#include "KervaniQtPlugins.h"

#include "QtTestApp.h"

#include <QCoreApplication>
#include <QLibraryInfo>

#include <gtest/gtest.h>

// Making the application object puts the program's own folder among the
// places Qt loads plug-ins from; the window takes them only from Qt's own.
TEST(KervaniQtPluginsTest, LibraryPathsHoldOnlyQtsOwnPluginFolder)
{
    QtTestApp();
    const QStringList before     = QCoreApplication::libraryPaths();
    const QString     program    = QCoreApplication::applicationDirPath();
    const QString     qt_plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath);
    ASSERT_TRUE(before.contains(program));

    UseOnlyQtOwnPluginFolders();
    const QStringList after = QCoreApplication::libraryPaths();
    QCoreApplication::setLibraryPaths(before);

    EXPECT_EQ(after, QStringList{qt_plugins});
    EXPECT_FALSE(after.contains(program));
    EXPECT_EQ(QtOwnPluginFolders(), QStringList{qt_plugins});
}
