#include <gtest/gtest.h>

#include "game/screens/records/RecordsScreenHooks.h"

// Replaced by the screens' own tests.
TEST(RecordsHooks, InstallingTwiceIsHarmless) {
    installRecordsScreenHooks();
    installRecordsScreenHooks();
}
