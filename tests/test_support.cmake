# The test-support library that every test program links, built once per
# project (this one, and the Wine runner's host project): the shared case
# table, and on POSIX hosts the real binary run in a temporary folder and the
# pseudo-terminal. In: NUBO_TESTS_DIR (tests/), NUBO_TESTED_BINARY (the nubo
# that run_binary starts), FAKETIME.
add_library(nubo_test_support STATIC ${NUBO_TESTS_DIR}/case_table.cpp)
target_include_directories(nubo_test_support PUBLIC ${NUBO_TESTS_DIR} ${NUBO_TESTS_DIR}/../src)
target_link_libraries(nubo_test_support PUBLIC GTest::gtest nlohmann_json::nlohmann_json)
target_compile_definitions(nubo_test_support PUBLIC NUBO_CASES="${NUBO_TESTS_DIR}/cases/cases.json")
if(NOT WIN32)
  target_sources(nubo_test_support PRIVATE ${NUBO_TESTS_DIR}/run_binary.cpp ${NUBO_TESTS_DIR}/pseudo_terminal.cpp)
  target_link_libraries(nubo_test_support PUBLIC util)  # openpty
  target_compile_definitions(nubo_test_support PUBLIC NUBO_BINARY="${NUBO_TESTED_BINARY}" NUBO_FAKETIME="${FAKETIME}")
endif()
