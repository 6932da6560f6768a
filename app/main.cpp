// The program's entry.

#include "kiln/src/app/Log.h"

int main(int /*argc*/, char** /*argv*/) {
    kiln::Log::getInstance().warning("Execution finished.");
    return 0;
}
