# The web preset's toolchain: Debian's emscripten, installed first when missing.
include(${CMAKE_CURRENT_LIST_DIR}/debian-packages.cmake)
nubo_debian_packages(emscripten)
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
