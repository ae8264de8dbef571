# nubocheck's message catalogue and GNU gettext's tools (Debian's gettext):
#   cmake -DSOURCE_DIR=. -DMODE=update -P cmake/po-update.cmake
#       extracts the marked texts of src/check into po/nubocheck.pot (xgettext)
#       and merges them into every po/*.po (msgmerge), for the translator;
#   cmake -DSOURCE_DIR=. -DMODE=check -DWORK=DIR -P cmake/po-update.cmake
#       fails when po/nubocheck.pot is not what the code marks, when a PO file
#       fails msgfmt --check, or when a message has no translation (msgcmp
#       counts a missing, empty or fuzzy translation as none).
cmake_minimum_required(VERSION 3.25)
foreach(tool xgettext msgmerge msgfmt msgcmp)
  find_program(${tool}_program ${tool})
  if(NOT ${tool}_program)
    message(FATAL_ERROR "${tool} is missing: install Debian's gettext")
  endif()
endforeach()

get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/src/check/*.cpp" "${SOURCE_DIR}/src/check/*.h")
list(SORT sources)
set(pot "${SOURCE_DIR}/po/nubocheck.pot")
if(MODE STREQUAL "check")
  set(pot "${WORK}/nubocheck.pot")
endif()
execute_process(
  COMMAND ${xgettext_program} --language=C++ --from-code=UTF-8 --keyword= --keyword=tr --keyword=marked
          --keyword=trn:1,2 --add-comments=TRANSLATORS: --add-location=file --sort-by-file --package-name=nubocheck
          --msgid-bugs-address= --output=${pot} ${sources}
  WORKING_DIRECTORY "${SOURCE_DIR}"
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "xgettext failed")
endif()

file(GLOB translations "${SOURCE_DIR}/po/*.po")
if(MODE STREQUAL "update")
  foreach(po IN LISTS translations)
    execute_process(COMMAND ${msgmerge_program} --quiet --update --backup=none --no-fuzzy-matching --add-location=file ${po} ${pot}
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "msgmerge failed on ${po}")
    endif()
  endforeach()
  return()
endif()

# The catalogue as the code marks it; its creation date aside.
function(without_date file out)
  file(READ "${file}" text)
  string(REGEX REPLACE "\"POT-Creation-Date: [^\"]*\"\n" "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
without_date("${pot}" marked)
without_date("${SOURCE_DIR}/po/nubocheck.pot" kept)
if(NOT marked STREQUAL kept)
  execute_process(COMMAND diff -u ${SOURCE_DIR}/po/nubocheck.pot ${pot})
  message(FATAL_ERROR "po/nubocheck.pot is not what the code marks: run cmake -DSOURCE_DIR=. -DMODE=update -P "
                      "cmake/po-update.cmake, then translate what msgmerge left open")
endif()
set(wrong "")
foreach(po IN LISTS translations)
  execute_process(COMMAND ${msgfmt_program} --check --output-file=/dev/null ${po} RESULT_VARIABLE failed)
  if(failed)
    string(APPEND wrong " ${po} (msgfmt --check)")
  endif()
  execute_process(COMMAND ${msgcmp_program} ${po} ${pot} RESULT_VARIABLE failed)
  if(failed)
    string(APPEND wrong " ${po} (untranslated messages, above)")
  endif()
endforeach()
if(NOT wrong STREQUAL "")
  message(FATAL_ERROR "catalogue faults:${wrong}")
endif()
list(LENGTH translations count)
message(STATUS "po/nubocheck.pot as the code marks it; ${count} translation(s) complete")
