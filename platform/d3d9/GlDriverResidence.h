#pragma once
// In sanitizer builds, keeps the GL driver that the current context loaded in
// memory until the process ends, so that the leak check at exit can still
// attribute the driver's own lasting allocations to it. Does nothing in
// other builds.

namespace d3d9 {

void keepGlDriverResident();

}  // namespace d3d9
