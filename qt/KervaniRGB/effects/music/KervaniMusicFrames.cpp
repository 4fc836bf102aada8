#include "KervaniMusicEngine.h"

void KervaniMusicEngine::RenderFrames()
{
}
