# Cross build for 64-bit Windows with MinGW-w64 (the posix thread model, which std::thread
# needs). Libraries built for Windows come from the prefix that `make windows-deps` fills.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(DADUVOVO_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${DADUVOVO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DADUVOVO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${DADUVOVO_MINGW_TRIPLE}-windres)

if(NOT DEFINED DADUVOVO_WINDOWS_DEPS)
  get_filename_component(DADUVOVO_WINDOWS_DEPS "${CMAKE_CURRENT_LIST_DIR}/../../build/windows-deps"
                         ABSOLUTE)
endif()
set(DADUVOVO_WINDOWS_DEPS "${DADUVOVO_WINDOWS_DEPS}" CACHE PATH
    "Prefix of the libraries built for Windows")

set(CMAKE_FIND_ROOT_PATH /usr/${DADUVOVO_MINGW_TRIPLE} ${DADUVOVO_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config must see only the Windows builds, never the host's .pc files.
set(ENV{PKG_CONFIG_LIBDIR} "${DADUVOVO_WINDOWS_DEPS}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
