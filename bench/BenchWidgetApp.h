#pragma once

#include <QApplication>

// The dashboard needs a widget application; the offscreen platform is enough.
inline void EnsureWidgetApp()
{
    if(QCoreApplication::instance() == nullptr)
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int   argc   = 1;
        static char  name[] = "lumivex_bench";
        static char* argv[] = { name, nullptr };
        new QApplication(argc, argv);
    }
}
