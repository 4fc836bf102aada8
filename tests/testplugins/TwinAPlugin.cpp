/*
 * Shares TwinPlugin.json with TwinBPlugin; only the class and plug-in names differ.
 */
#include "SamplePluginBase.h"

class TwinAPlugin : public SamplePluginBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID LumivexPluginInterface_IID FILE "TwinPlugin.json")
    Q_INTERFACES(LumivexPluginInterface)
    SAMPLE_PLUGIN_NAME("Twin A")
};

#include "TwinAPlugin.moc"
