#pragma once

class QWidget;

// The centre page and the effect view the user has: a video played again
// after a list change shows its own, and the user's are put back.
struct KervaniPageView
{
    QWidget* center   = nullptr;
    bool     advanced = false;
};
