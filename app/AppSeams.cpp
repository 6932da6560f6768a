/*
 * Holds one shared set of replaceable steps, made on first use.
 */
#include "app/AppSeams.h"

AppSeams& appSeams() {
    static AppSeams seams;
    return seams;
}
