# The previewer (the web preset): nubocheck built with emscripten from the
# same core, and the page around it, in build/web/site. The page needs no
# server: it opens from file:// as well as from any static host.
add_compile_options(-fwasm-exceptions)  # nubocheck's recording system unwinds out of a finished run
add_link_options(-fwasm-exceptions)
# Optimised as one program: the wasm is 7% smaller, with fewer functions for
# the browser to compile as the page starts.
add_compile_options(-flto)
add_link_options(-flto)

add_library(nubo_core_unwinding OBJECT ${NUBO_CORE_SOURCES})
target_include_directories(nubo_core_unwinding PUBLIC src)
include(GNUInstallDirs)
add_subdirectory(src/check)

find_program(NUBO_NODE node REQUIRED)
set(NUBO_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(NUBO_WEB_TOOLS ${PROJECT_SOURCE_DIR}/web/tools)

# What glibc's CP932 writes differently from an encoder made of the browser's
# decoder, so that the page's NUBO.DAT is the one convert --to-dat writes here.
set(NUBO_CP932 ${CMAKE_BINARY_DIR}/cp932-glibc.js)
add_custom_command(OUTPUT ${NUBO_CP932}
  COMMAND ${NUBO_NODE} ${NUBO_WEB_TOOLS}/cp932-glibc.mjs ${NUBO_CP932}
  DEPENDS ${NUBO_WEB_TOOLS}/cp932-glibc.mjs)
add_custom_target(nubo_cp932 DEPENDS ${NUBO_CP932})
add_dependencies(nubocheck nubo_cp932)

set(NUBO_CP932_TABLE ${PROJECT_SOURCE_DIR}/src/check/platform/browser/cp932_table.js)
set(NUBO_COMPILE_HINT ${PROJECT_SOURCE_DIR}/src/check/platform/browser/compile_hint.js)
set(NUBO_OUTPUT ${PROJECT_SOURCE_DIR}/src/check/platform/browser/output.js)
set_target_properties(nubocheck PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${NUBO_SITE_DIR}
  LINK_DEPENDS "${NUBO_CP932};${NUBO_CP932_TABLE};${NUBO_OUTPUT};${NUBO_COMPILE_HINT}")
# nubocheck.js and nubocheck.wasm, which a served page fetches as it starts;
# main is called once per request, the runtime kept between calls; the
# smallest code and allocator, since each call is short.
target_link_options(nubocheck PRIVATE -O2 -sMALLOC=emmalloc -sMODULARIZE=1 -sEXPORT_NAME=createNubocheck
  -sINVOKE_RUN=0 -sEXIT_RUNTIME=0 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web,worker
  -sEXPORTED_RUNTIME_METHODS=callMain,FS,ENV,ccall
  -sEXPORTED_FUNCTIONS=_main,_umask "SHELL:--pre-js ${NUBO_CP932}" "SHELL:--pre-js ${NUBO_CP932_TABLE}" "SHELL:--pre-js ${NUBO_OUTPUT}"
  "SHELL:--extern-pre-js ${NUBO_COMPILE_HINT}")

# A browser reads no file:// URL, so the page opened from a folder takes the
# wasm from a script (nubocheck-wasm.js); the bundled examples as a script too.
file(GLOB NUBO_EXAMPLES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*.DAT ${PROJECT_SOURCE_DIR}/examples/*.dat
  ${PROJECT_SOURCE_DIR}/examples/*/NUBO.DAT)
add_custom_command(OUTPUT ${NUBO_SITE_DIR}/nubocheck-wasm.js
  COMMAND ${NUBO_NODE} ${NUBO_WEB_TOOLS}/embed.mjs wasm ${NUBO_SITE_DIR}/nubocheck.wasm ${NUBO_SITE_DIR}/nubocheck-wasm.js
  DEPENDS nubocheck ${NUBO_WEB_TOOLS}/embed.mjs)
add_custom_command(OUTPUT ${NUBO_SITE_DIR}/examples.js
  COMMAND ${NUBO_NODE} ${NUBO_WEB_TOOLS}/embed.mjs examples ${PROJECT_SOURCE_DIR}/examples ${NUBO_SITE_DIR}/examples.js
  DEPENDS ${NUBO_EXAMPLES} ${NUBO_WEB_TOOLS}/embed.mjs)

# The page's own fonts (web/tools/page-fonts.sh makes them of Debian's Noto
# and DejaVu fonts): the end mark's picture, U+241A, which few systems have a
# font for, the language button's 日本語, and the page's text and code in
# English; inside index.html, taken in before the first frame; the fonts'
# copyrights and licences beside the page.
set(NUBO_PAGE_FONTS ${PROJECT_SOURCE_DIR}/web/end-mark.ttf ${PROJECT_SOURCE_DIR}/web/language-button.otf
  ${PROJECT_SOURCE_DIR}/web/page-sans.woff2 ${PROJECT_SOURCE_DIR}/web/page-mono.woff2)
add_custom_command(OUTPUT ${NUBO_SITE_DIR}/index.html
  COMMAND ${NUBO_NODE} ${NUBO_WEB_TOOLS}/embed.mjs page ${PROJECT_SOURCE_DIR}/web/index.html
    ${NUBO_SITE_DIR}/index.html ${NUBO_PAGE_FONTS}
  DEPENDS ${PROJECT_SOURCE_DIR}/web/index.html ${NUBO_PAGE_FONTS} ${NUBO_WEB_TOOLS}/embed.mjs)

set(NUBO_PAGE_FILES previewer.js previewer.css words-worker.js)
set(NUBO_PAGE_OUTPUTS ${NUBO_SITE_DIR}/nubocheck-wasm.js ${NUBO_SITE_DIR}/examples.js ${NUBO_SITE_DIR}/index.html)
# The rules the page links to, beside it, and the licences of its fonts.
foreach(doc docs/data-file.md docs/nubocheck.md web/noto-copyright.txt web/noto-cjk-copyright.txt
    web/dejavu-copyright.txt)
  get_filename_component(name ${doc} NAME)
  add_custom_command(OUTPUT ${NUBO_SITE_DIR}/docs/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/${doc} ${NUBO_SITE_DIR}/docs/${name}
    DEPENDS ${PROJECT_SOURCE_DIR}/${doc})
  list(APPEND NUBO_PAGE_OUTPUTS ${NUBO_SITE_DIR}/docs/${name})
endforeach()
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
