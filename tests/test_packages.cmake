# The tests' dependencies, each found with a message that names the Debian
# package to install when it is missing (tests/run installs them all).
function(nubo_require_package found debian_package what)
  if(NOT ${found})
    message(FATAL_ERROR "${what} not found: install the Debian package ${debian_package} "
                        "(apt-get install ${debian_package}), or run tests/run, which installs "
                        "what the tests need; configure with -DNUBO_TESTS=OFF to build without the tests")
  endif()
endfunction()

find_package(GTest QUIET)
nubo_require_package(GTest_FOUND libgtest-dev "GoogleTest")
find_package(nlohmann_json 3 QUIET)
nubo_require_package(nlohmann_json_FOUND nlohmann-json3-dev "nlohmann_json (JSON for Modern C++)")
find_program(FAKETIME faketime)
nubo_require_package(FAKETIME faketime "faketime")
