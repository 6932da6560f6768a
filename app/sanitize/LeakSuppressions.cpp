// Compiled into the program in sanitizer builds. Under LeakSanitizer: the
// system libraries beneath SDL's video layer (D-Bus, Xlib) keep allocations
// for the life of the process that are not ours to free.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libX11.so\n";
}
