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
# Debian's own Python, with its html5lib, whatever python3 comes first on PATH.
find_program(NUBO_DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NUBO_DEBIAN_PYTHON)
  execute_process(COMMAND ${NUBO_DEBIAN_PYTHON} -c "import html5lib" RESULT_VARIABLE NUBO_HTML5LIB_MISSING
                  OUTPUT_QUIET ERROR_QUIET)
endif()
if(NOT NUBO_DEBIAN_PYTHON OR NUBO_HTML5LIB_MISSING)
  set(NUBO_HTML5LIB_FOUND OFF)
else()
  set(NUBO_HTML5LIB_FOUND ON)
endif()
nubo_require_package(NUBO_HTML5LIB_FOUND python3-html5lib "html5lib for /usr/bin/python3")
