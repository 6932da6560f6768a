#include "game/screens/debug/DebugScreens.h"

void chooseFileForVtaViewer() {}
