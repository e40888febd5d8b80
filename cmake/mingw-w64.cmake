# Cross-builds the Windows (x86-64) programs on Debian with MinGW-w64, POSIX
# threads flavour (g++-mingw-w64-x86-64-posix). Everything is linked
# statically, so the .exe files need no MinGW DLLs beside them; under Wine the
# tests run through CMAKE_CROSSCOMPILING_EMULATOR.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KW_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KW_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KW_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KW_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KW_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libgcc, libstdc++ and winpthread go into every .exe.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# GCC 12 warns wrongly about std::string's inlined copies at -O2 (its bug 105329).
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict")

# Debian's wine64 package has no launcher on PATH; the wine package adds one.
find_program(KW_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(KW_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KW_WINE})
endif()
