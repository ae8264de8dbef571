# The previewer (the web preset): nubocheck built with emscripten from the
# same core, and the page around it, in build/web/site. The page needs no
# server: it opens from file:// as well as from any static host.
add_compile_options(-fexceptions)  # nubocheck's recording system unwinds out of a finished run
add_link_options(-fexceptions)

add_library(nubo_core_unwinding OBJECT ${NUBO_CORE_SOURCES})
target_include_directories(nubo_core_unwinding PUBLIC src)
include(GNUInstallDirs)
add_subdirectory(src/check)

set(NUBO_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set_target_properties(nubocheck PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${NUBO_SITE_DIR})
# One script with the wasm inside (a browser fetches no file:// URL); main is
# called once per request, the runtime kept between calls; the smallest code
# and allocator, since each call is short.
target_link_options(nubocheck PRIVATE -Oz -sMALLOC=emmalloc -sSINGLE_FILE=1 -sMODULARIZE=1 -sEXPORT_NAME=createNubocheck
  -sINVOKE_RUN=0 -sEXIT_RUNTIME=0 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=callMain,FS)

set(NUBO_PAGE_FILES index.html previewer.js previewer.css)
set(NUBO_PAGE_OUTPUTS)
foreach(file ${NUBO_PAGE_FILES})
  add_custom_command(OUTPUT ${NUBO_SITE_DIR}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/${file} ${NUBO_SITE_DIR}/${file}
    DEPENDS ${PROJECT_SOURCE_DIR}/web/${file})
  list(APPEND NUBO_PAGE_OUTPUTS ${NUBO_SITE_DIR}/${file})
endforeach()
add_custom_target(previewer ALL DEPENDS ${NUBO_PAGE_OUTPUTS} nubocheck)

if(NUBO_TESTS)
  # Debian's Chromium runs the page, with a Japanese font; npm fetches playwright-core (tests/web/install.sh).
  set(NUBO_WEB_TEST_PACKAGES chromium fonts-ipafont-gothic)
  find_program(NUBO_NPM npm)
  if(NOT NUBO_NPM)
    list(APPEND NUBO_WEB_TEST_PACKAGES npm)
  endif()
  nubo_debian_packages(${NUBO_WEB_TEST_PACKAGES})
  enable_testing()
  add_subdirectory(tests/web)
endif()
