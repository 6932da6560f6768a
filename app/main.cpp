// The program's entry, with the real start-up, frame and shutdown services.

#include "app/AppServices.h"
#include "app/Startup.h"

int main(int argc, char** argv) {
    AppServices services;
    return runEntry(argc, argv, services);
}
