// Compiled into the program and every test program in sanitizer builds.
// Under LeakSanitizer, what the system libraries keep for the life of the
// process is not ours to free:
// - the libraries beneath SDL's video layer (D-Bus, Xlib);
// - Mesa's GL driver (swrast_dri.so and the like) and its GLX and EGL
//   fronts, which the GL device keeps resident in these builds so that their
//   allocations stay named here.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libX11.so\nleak:_dri.so\nleak:libGLX_mesa.so\nleak:libEGL_mesa.so\n";
}
