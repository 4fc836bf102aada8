/*
 * Shares TwinPlugin.json with TwinAPlugin, giving two plug-ins with the same metadata file.
 */
#include "SamplePluginBase.h"

class TwinBPlugin : public SamplePluginBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID LumivexPluginInterface_IID FILE "TwinPlugin.json")
    Q_INTERFACES(LumivexPluginInterface)
    SAMPLE_PLUGIN_NAME("Twin B")
};

#include "TwinBPlugin.moc"
