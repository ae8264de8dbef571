# The Windows side of the end-to-end tests. The shared case table, the shared
# disk faults and the cmd.exe round trip are played against nubo.exe by a test
# program built for Linux (the POSIX runner with a Wine launcher), so that
# faketime can set the date of each run; it is built here as a host project of
# its own.
add_executable(nubo_record windows/record_command.cpp)
add_executable(nubo_hold windows/hold_file.cpp)
add_executable(nubo_std_handles windows/std_handles.cpp)
# They split their command line as nubo.exe does.
target_include_directories(nubo_record PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_include_directories(nubo_hold PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_include_directories(nubo_std_handles PRIVATE ${CMAKE_SOURCE_DIR}/src)

include(ExternalProject)
# The native nubocheck of the same sources, whose bytes nubocheck.exe must give.
set(nubocheck_native_dir ${CMAKE_BINARY_DIR}/native-nubocheck)
ExternalProject_Add(nubocheck_native
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${nubocheck_native_dir}
  CMAKE_GENERATOR ${CMAKE_GENERATOR}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DNUBO_TESTS=OFF -DNUBO_WARNINGS_AS_ERRORS=${NUBO_WARNINGS_AS_ERRORS}
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target nubocheck
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")

set(nubo_wine_runner_dir ${CMAKE_BINARY_DIR}/wine-runner)
ExternalProject_Add(nubo_wine_runner
  SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/windows/runner
  BINARY_DIR ${nubo_wine_runner_dir}
  CMAKE_GENERATOR ${CMAKE_GENERATOR}
  CMAKE_ARGS
    -DCMAKE_BUILD_TYPE=Release
    -DNUBO_WARNINGS_AS_ERRORS=${NUBO_WARNINGS_AS_ERRORS}
    -DNUBO_TESTS_DIR=${CMAKE_CURRENT_SOURCE_DIR}
    -DNUBO_EXE=$<TARGET_FILE:nubo>
    -DNUBO_RECORDER_EXE=$<TARGET_FILE:nubo_record>
    -DNUBO_HOLD_EXE=$<TARGET_FILE:nubo_hold>
    -DNUBO_STD_HANDLES_EXE=$<TARGET_FILE:nubo_std_handles>
    -DNUBO_WINE_RUN=${NUBO_WINE_RUN}
    -DNUBOCHECK_EXE=$<TARGET_FILE:nubocheck>
    -DNUBOCHECK_NATIVE=${nubocheck_native_dir}/src/check/nubocheck
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  DEPENDS nubo nubocheck nubocheck_native nubo_record nubo_hold nubo_std_handles)

# ctest entries for the suites of the host program (it runs nothing of its
# own under the emulator: it starts Wine itself, through wine-run); the case
# table is played in four shards side by side.
set(nubo_wine_tests ${nubo_wine_runner_dir}/nubo_wine_tests)
foreach(shard RANGE 3)
  add_test(NAME wine.CaseTable.shard${shard} COMMAND ${nubo_wine_tests} --gtest_filter=Cases/CaseTableOnBinary.*)
  set_tests_properties(wine.CaseTable.shard${shard} PROPERTIES ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=${shard}")
endforeach()
foreach(suite IN ITEMS WineRoundTrip WineBinary WineConsole DiskFault WineCheck WineCheckTools WineCheckConsole)
  add_test(NAME wine.${suite} COMMAND ${nubo_wine_tests} --gtest_filter=${suite}.*)
endforeach()

# What the windows build preset builds: nubo.exe, nubocheck.exe and their tests (the POSIX-only
# programs of the project are not built for Windows).
add_custom_target(nubo_windows)
add_dependencies(nubo_windows nubo nubocheck nubo_unit_tests nubocheck_tests nubo_record nubo_hold nubo_std_handles nubo_wine_runner)
if(TARGET nubo_wine_prefix)
  add_dependencies(nubo_windows nubo_wine_prefix)
endif()
