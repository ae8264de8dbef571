# The test libraries for the Windows build. Debian ships GoogleTest as source
# (libgtest-dev, /usr/src/googletest), which is built here with the cross
# compiler; the JSON reader is header-only and is taken from the host's
# headers alone, so that no other host header can reach the Windows build.
set(NUBO_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build for Windows")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory(${NUBO_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
# (it defines GTest::gtest and GTest::gtest_main itself)
target_compile_definitions(gtest PUBLIC GTEST_HAS_NOTIFICATION_=1)
target_compile_options(gtest PUBLIC -include ${CMAKE_CURRENT_LIST_DIR}/gtest_notification.h)

find_path(NUBO_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(nubo_json_dir ${CMAKE_BINARY_DIR}/json-include)
file(MAKE_DIRECTORY ${nubo_json_dir})
file(CREATE_LINK ${NUBO_JSON_INCLUDE}/nlohmann ${nubo_json_dir}/nlohmann SYMBOLIC)
add_library(nubo_json INTERFACE)
target_include_directories(nubo_json SYSTEM INTERFACE ${nubo_json_dir})
add_library(nlohmann_json::nlohmann_json ALIAS nubo_json)

# The test programs run under Wine through wine-run.sh, which prepares the
# prefix, the code page and the wineserver first (this folder's targets only;
# nubo.exe itself keeps the plain emulator of the toolchain file).
# The emulator is one program (GoogleTest's discovery takes no arguments for
# it): a one-line script that names this build folder.
set(NUBO_WINE_RUN ${CMAKE_BINARY_DIR}/wine-run)
file(CONFIGURE OUTPUT ${NUBO_WINE_RUN} CONTENT "#!/bin/sh\nexec '${CMAKE_CURRENT_LIST_DIR}/wine-run.sh' '${CMAKE_BINARY_DIR}' \"$@\"\n")
file(CHMOD ${NUBO_WINE_RUN} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
     WORLD_EXECUTE)
if(CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${NUBO_WINE_RUN})
endif()

# Every test program is linked statically, as nubo.exe is: Wine then needs
# no DLL of the cross compiler.
add_link_options(-static)

# The Wine prefix and the locale are made at build time: the first start of
# Wine takes longer than the test discovery may.
if(CMAKE_CROSSCOMPILING_EMULATOR)
  add_custom_target(nubo_wine_prefix ALL
    COMMAND ${NUBO_WINE_RUN} --prepare
    COMMENT "Preparing the Wine prefix"
    VERBATIM)
endif()
