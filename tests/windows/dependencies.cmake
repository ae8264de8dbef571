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
