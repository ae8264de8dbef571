# Compiles a PO file into a C++ table of its translated messages, with nothing
# but CMake, so that every build (Linux, Windows, the browser) takes its texts
# from po/ as a translator left them:
#   cmake -DPO=po/ja.po -DOUTPUT=catalogue_ja.cpp -DNAME=japanese -P po-catalogue.cmake
# PO strings are C string literals, so they go into the table as they stand.
# Fuzzy and untranslated entries are left out (as msgfmt does), and so is the
# header; of a plural entry the table keeps msgstr[0] (Japanese has one form).
cmake_minimum_required(VERSION 3.25)  # quoted words in if() are words, not variables
foreach(variable PO OUTPUT NAME)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "po-catalogue.cmake needs -D${variable}=...")
  endif()
endforeach()

file(READ "${PO}" content)
# The text becomes a CMake list of lines: its own ; [ ] must not split or group
# them, so they are written as the octal escapes that mean the same in C++.
string(REPLACE ";" "\\073" content "${content}")
string(REPLACE "[" "\\133" content "${content}")
string(REPLACE "]" "\\135" content "${content}")
string(REPLACE "\n" ";" lines "${content}")

set(rows "")
set(count 0)
set(field "")
set(msgid "")
set(msgstr "")
set(fuzzy OFF)
macro(flush_entry)
  if(NOT msgid STREQUAL "" AND NOT msgid STREQUAL "\"\"" AND NOT msgstr STREQUAL "" AND NOT msgstr STREQUAL "\"\"" AND NOT fuzzy)
    string(APPEND rows "    {${msgid},\n     ${msgstr}},\n")
    math(EXPR count "${count} + 1")
  endif()
  set(field "")
  set(msgid "")
  set(msgstr "")
  set(fuzzy OFF)
endmacro()

foreach(line IN LISTS lines)
  if(line MATCHES "^#" OR line STREQUAL "")
    if(field STREQUAL "msgstr" OR field STREQUAL "other")
      flush_entry()
    endif()
    if(line MATCHES "^#,.*fuzzy")
      set(fuzzy ON)
    endif()
  elseif(line MATCHES "^msgctxt ")
    message(FATAL_ERROR "${PO}: msgctxt is not used by nubocheck's catalogue")
  elseif(line MATCHES "^msgid (\".*\")$")
    if(field STREQUAL "msgstr")
      flush_entry()
    endif()
    set(msgid "${CMAKE_MATCH_1}")
    set(field msgid)
  elseif(line MATCHES "^msgid_plural ")
    set(field plural)
  elseif(line MATCHES "^msgstr(\\\\1330\\\\135)? (\".*\")$")
    set(msgstr "${CMAKE_MATCH_2}")
    set(field msgstr)
  elseif(line MATCHES "^msgstr\\\\133[1-9]\\\\135 ")
    set(field other)
  elseif(line MATCHES "^(\".*\")$")
    if(field STREQUAL "msgid")
      string(APPEND msgid "\n     ${CMAKE_MATCH_1}")
    elseif(field STREQUAL "msgstr")
      string(APPEND msgstr "\n     ${CMAKE_MATCH_1}")
    endif()
  else()
    message(FATAL_ERROR "${PO}: a line that is no PO syntax: ${line}")
  endif()
endforeach()
flush_entry()

# The header's msgid is empty: it never reaches the table.
set(text "// Made from ${PO} by cmake/po-catalogue.cmake: edit the PO file, not this.\n")
string(APPEND text "#include \"check/model/catalogue.h\"\n\nnamespace nubo::check {\n\n")
# The last row only keeps an empty catalogue a valid array.
string(APPEND text "const CatalogueEntry ${NAME}Catalogue[] = {\n${rows}    {nullptr, nullptr}};\n")
string(APPEND text "const std::size_t ${NAME}CatalogueSize = ${count};\n\n}  // namespace nubo::check\n")
file(WRITE "${OUTPUT}" "${text}")
