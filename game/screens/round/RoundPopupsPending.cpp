// The popups not made yet: each says so in the log and answers none.
#include "game/screens/round/RoundPopups.h"

#include "kiln/src/app/Log.h"

BaseScreen* createBigBoomInfoScreen(CBigBoomMode&) {
    KILN_WARNING("RoundPopups: there is no big-boom task popup yet\n");
    return nullptr;
}
