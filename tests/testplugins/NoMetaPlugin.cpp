/*
 * Builds the shared sample plug-in with an interface id but no metadata file.
 */
#include "SamplePluginBase.h"

class NoMetaPlugin : public SamplePluginBase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID LumivexPluginInterface_IID)
    Q_INTERFACES(LumivexPluginInterface)
    SAMPLE_PLUGIN_NAME("No Meta Plugin")
};

#include "NoMetaPlugin.moc"
