# Cross build of NUBO.COM for MS-DOS on the PC-9800 series: the host's g++
# makes 16-bit real-mode code for a 386 or later (g++ -m16), without any
# runtime library. Used by the pc98 preset.
include(${CMAKE_CURRENT_LIST_DIR}/debian-packages.cmake)
nubo_debian_packages(g++-multilib)  # g++ -m16's 32-bit support files
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_ASM_COMPILER gcc)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# Link-time optimisation: the system layer is one file per concern, and every
# byte of the image is memory that a command cannot have.
set(CMAKE_CXX_FLAGS_INIT
    "-m16 -march=i386 -ffreestanding -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables -fno-unwind-tables \
-fno-pic -fno-pie -fno-stack-protector -fno-threadsafe-statics -fno-use-cxa-atexit -fno-builtin \
-ffunction-sections -fdata-sections -flto")
set(CMAKE_ASM_FLAGS_INIT "-m16")
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-m16 -nostdlib -no-pie -static -Wl,--build-id=none -Wl,--no-warn-rwx-segments -Wl,--gc-sections -flto")

set(NUBO_PC98 ON CACHE BOOL "Build NUBO.COM for MS-DOS on the PC-9800" FORCE)
