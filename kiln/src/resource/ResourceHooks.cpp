#include "kiln/src/resource/ResourceHooks.h"

namespace kiln {

ResourceHooks& resourceHooks() {
    static ResourceHooks hooks;
    return hooks;
}

}  // namespace kiln
