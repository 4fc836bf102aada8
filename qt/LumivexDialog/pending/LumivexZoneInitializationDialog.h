#pragma once

class QWidget;

// Stand-in until the zone initialisation dialog lands: checks nothing.
class LumivexZoneInitializationDialog
{
public:
    static void RunZoneChecks(QWidget* parent);
};
