# NUBO.COM for MS-DOS on the PC-9800 series: the core, the DOS/PC-98 system
# layer and its start-up code, linked as one tiny-model .COM. Included by
# CMakeLists.txt when the pc98 toolchain (cmake/pc98-dos.cmake) is in use.
enable_language(ASM)
find_program(NUBO_OBJCOPY objcopy REQUIRED)

set(NUBO_DOS98_LINK_SCRIPT ${CMAKE_SOURCE_DIR}/src/platform/dos98/com.ld)

# The start-up code and runtime helpers every .COM of this build shares.
add_library(nubo_dos98_runtime OBJECT src/platform/dos98/start.S src/platform/dos98/runtime.cpp)

# nubo_dos98_com(NAME OUTPUT.COM sources...): links sources with the shared
# start-up code into a .COM in the build folder.
function(nubo_dos98_com name output)
  add_executable(${name} ${ARGN} $<TARGET_OBJECTS:nubo_dos98_runtime>)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_options(${name} PRIVATE -Wl,-T,${NUBO_DOS98_LINK_SCRIPT} -Wl,-Map,$<TARGET_FILE:${name}>.map)
  set_target_properties(${name} PROPERTIES LINK_DEPENDS ${NUBO_DOS98_LINK_SCRIPT} SUFFIX .elf)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${NUBO_OBJCOPY} -O binary $<TARGET_FILE:${name}> ${CMAKE_BINARY_DIR}/${output}
    VERBATIM)
endfunction()

# The DOS/PC-98 system layer, one concern per file.
set(NUBO_DOS98_PLATFORM_SOURCES
  src/platform/dos98/platform.cpp
  src/platform/dos98/command.cpp
  src/platform/dos98/console.cpp
  src/platform/dos98/display.cpp
  src/platform/dos98/faults.cpp
  src/platform/dos98/files.cpp
  src/platform/dos98/keyboard.cpp
  src/platform/dos98/text_screen.cpp
  src/platform/dos98/vectors.cpp)
list(TRANSFORM NUBO_DOS98_PLATFORM_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/)

nubo_dos98_com(nubo_com NUBO.COM ${NUBO_CORE_SOURCES} ${NUBO_DOS98_PLATFORM_SOURCES})
install(FILES ${CMAKE_BINARY_DIR}/NUBO.COM DESTINATION bin)

# BOOT98.BIN: the boot sector of the release floppy disk, whose message is
# boot_message.txt in Shift-JIS (packaging/make-dist.sh puts it on the disk).
set(NUBO_BOOT_DIR ${CMAKE_SOURCE_DIR}/packaging/pc98)
find_program(NUBO_ICONV iconv REQUIRED)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/boot_message.sjis
  COMMAND ${NUBO_ICONV} -f UTF-8 -t CP932 -o ${CMAKE_BINARY_DIR}/boot_message.sjis ${NUBO_BOOT_DIR}/boot_message.txt
  DEPENDS ${NUBO_BOOT_DIR}/boot_message.txt
  VERBATIM)
add_executable(nubo_boot_sector ${NUBO_BOOT_DIR}/boot_sector.S)
target_include_directories(nubo_boot_sector PRIVATE ${CMAKE_BINARY_DIR})
set_source_files_properties(${NUBO_BOOT_DIR}/boot_sector.S PROPERTIES OBJECT_DEPENDS ${CMAKE_BINARY_DIR}/boot_message.sjis)
target_link_options(nubo_boot_sector PRIVATE -Wl,-T,${NUBO_BOOT_DIR}/boot_sector.ld)
set_target_properties(nubo_boot_sector PROPERTIES LINK_DEPENDS ${NUBO_BOOT_DIR}/boot_sector.ld SUFFIX .elf)
add_custom_command(TARGET nubo_boot_sector POST_BUILD
  COMMAND ${NUBO_OBJCOPY} -O binary $<TARGET_FILE:nubo_boot_sector> ${CMAKE_BINARY_DIR}/BOOT98.BIN
  VERBATIM)

if(NUBO_TESTS)
  # npm fetches the emulator the tests run in (tests/pc98/install.sh).
  # mtools makes the disk the boot sector test boots.
  find_program(NUBO_NPM npm)
  if(NUBO_NPM)
    nubo_debian_packages(mtools)
  else()
    nubo_debian_packages(mtools npm)
  endif()
  enable_testing()
  add_subdirectory(tests/pc98)
endif()
