# Every outside library the project links, found once here. The Debian
# packages that provide them are listed in scripts/setup.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(ZLIB REQUIRED)
find_package(SDL2 REQUIRED)
find_package(OpenGL REQUIRED)
include(GoogleTest)

pkg_check_modules(G4DEP_OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(G4DEP_ALUT REQUIRED IMPORTED_TARGET freealut)
pkg_check_modules(G4DEP_VORBIS REQUIRED IMPORTED_TARGET vorbisfile vorbis ogg)
pkg_check_modules(G4DEP_VORBISENC REQUIRED IMPORTED_TARGET vorbisenc)
pkg_check_modules(G4DEP_FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswscale)
pkg_check_modules(G4DEP_CRYPTOPP REQUIRED IMPORTED_TARGET libcrypto++)
pkg_check_modules(G4DEP_JSONCPP REQUIRED IMPORTED_TARGET jsoncpp)
pkg_check_modules(G4DEP_TINYXML REQUIRED IMPORTED_TARGET tinyxml)
pkg_check_modules(G4DEP_MINIZIP REQUIRED IMPORTED_TARGET minizip)

# Short names for the targets above.
add_library(g4::openal ALIAS PkgConfig::G4DEP_OPENAL)
add_library(g4::alut ALIAS PkgConfig::G4DEP_ALUT)
add_library(g4::vorbis ALIAS PkgConfig::G4DEP_VORBIS)
add_library(g4::vorbisenc ALIAS PkgConfig::G4DEP_VORBISENC)
add_library(g4::ffmpeg ALIAS PkgConfig::G4DEP_FFMPEG)
add_library(g4::cryptopp ALIAS PkgConfig::G4DEP_CRYPTOPP)
add_library(g4::jsoncpp ALIAS PkgConfig::G4DEP_JSONCPP)
add_library(g4::tinyxml ALIAS PkgConfig::G4DEP_TINYXML)
add_library(g4::minizip ALIAS PkgConfig::G4DEP_MINIZIP)
