/*
 * Takes the process-wide instance lock under the save folder; only a Second answer stops the
 * start, so failures to lock let the game run.
 */
#include "kiln/src/app/InstanceGuard.h"

#include "kiln/src/app/SaveFolder.h"
#include "platform/win32/SingleInstance.h"

namespace kiln {

bool acquireSingleInstance() {
    win32::SingleInstanceLock& lock = win32::processInstanceLock();
    if (lock.state() == win32::SingleInstanceLock::State::First) return true;
    if (lock.acquire(getSaveFolder(), "GLS4", 50) != win32::SingleInstanceLock::State::Second) return true;
    lock.requestRaise();
    return false;
}

}  // namespace kiln
