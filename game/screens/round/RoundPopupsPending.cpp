// The popups not made yet: each says so in the log and answers none.
#include "game/screens/round/RoundPopups.h"

#include "kiln/src/app/Log.h"

BaseScreen* createBadgeScreen(int badge) {
    KILN_WARNING("RoundPopups: there is no badge popup for badge %d yet\n", badge);
    return nullptr;
}
