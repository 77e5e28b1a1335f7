# Cross build for 64-bit Windows with Debian's MinGW-w64 (POSIX threads);
# ctest runs the test programs under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# The libraries built for Windows beside the build (scripts/windows-test.sh).
set(ORVEL_WINDOWS_DEPS "" CACHE PATH "Prefix holding the libraries built for Windows")
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${ORVEL_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The programs carry their C++ runtime, so Wine needs no DLL search path.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# One Wine prefix per build folder, quiet, so test runs do not touch ~/.wine.
set(ORVEL_WINE_PREFIX "${CMAKE_BINARY_DIR}/wine" CACHE PATH "Wine prefix the tests run in")
# Debian's Wine has no preloader: its loader sits at a fixed low address and
# its randomly placed heap can grow over the page Windows programs expect at
# 0x7ffe0000, and the start then fails ("failed to map the shared user
# data", status 1, silent under WINEDEBUG=-all) about once in a few thousand
# starts. Without address randomization the layout is the same every time.
set(CMAKE_CROSSCOMPILING_EMULATOR setarch x86_64 -R env WINEDEBUG=-all WINEPREFIX=${ORVEL_WINE_PREFIX} wine)
