/*
 * Builds the shared sample plug-in with OldApiPlugin.json; GetPluginAPIVersion still comes from
 * the base.
 */
#include "SamplePluginBase.h"

class OldApiPlugin : public SamplePluginBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID LumivexPluginInterface_IID FILE "OldApiPlugin.json")
    Q_INTERFACES(LumivexPluginInterface)
    SAMPLE_PLUGIN_NAME("Old Plugin")
};

#include "OldApiPlugin.moc"
