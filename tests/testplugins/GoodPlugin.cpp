/*
 * Builds the shared sample plug-in as "Sample Plugin", with its metadata read from
 * GoodPlugin.json.
 */
#include "SamplePluginBase.h"

class GoodPlugin : public SamplePluginBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID LumivexPluginInterface_IID FILE "GoodPlugin.json")
    Q_INTERFACES(LumivexPluginInterface)
    SAMPLE_PLUGIN_NAME("Sample Plugin")
};

#include "GoodPlugin.moc"
