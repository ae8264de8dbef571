# nubo_debian_packages(PACKAGE...): the Debian packages a cross build or its
# tests need, installed through .ci/ensure-packages when some are missing (as
# root; anyone else gets the exact apt-get line), so that a workflow stops with
# the package to install rather than with CMake's own error further on.
function(nubo_debian_packages)
  execute_process(COMMAND ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../.ci/ensure-packages ${ARGN}
                  RESULT_VARIABLE missing OUTPUT_VARIABLE said ERROR_VARIABLE said)
  if(missing)
    message(FATAL_ERROR "stopped before the build:\n${said}")
  elseif(said)
    message(STATUS "${said}")
  endif()
endfunction()
