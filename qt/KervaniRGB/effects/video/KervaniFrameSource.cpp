#include "KervaniFrameSource.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

QImage KervaniScreenFrameSource::GrabFrame()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if(screen == nullptr)
    {
        return QImage();
    }
    // Window 0 is the whole desktop of the screen.
    const QPixmap picture = screen->grabWindow(0);
    return picture.isNull() ? QImage() : picture.toImage();
}
