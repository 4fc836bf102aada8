#pragma once

#include <QImage>

// Where the screen effect takes its pictures from: one picture per call, a
// null image when there is none.
class KervaniFrameSource
{
public:
    virtual ~KervaniFrameSource()   = default;
    virtual QImage GrabFrame()      = 0;
};

// The whole primary screen through Qt's window grab (X11, Xvfb); a null
// image without a screen or where the platform grabs nothing.
class KervaniScreenFrameSource : public KervaniFrameSource
{
public:
    QImage GrabFrame() override;
};
