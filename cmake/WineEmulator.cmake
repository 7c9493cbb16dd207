# Cross-compiled for Windows: the build's own programs (the icon tool, the
# tests) run under Wine through build/wine-run, which CMake puts in front of
# them (custom commands, CTest).
find_program(KALOVIN_WINE64 wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
find_program(KALOVIN_WINESERVER wineserver PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(NOT KALOVIN_WINE64 OR NOT KALOVIN_WINESERVER)
    message(FATAL_ERROR "wine64 not found (scripts/deps windows)")
endif()

# The DLLs the programs load: Qt's and the compiler's runtime.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
    OUTPUT_VARIABLE KALOVIN_LIBSTDCXX_DLL OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libgcc_s_seh-1.dll
    OUTPUT_VARIABLE KALOVIN_LIBGCC_DLL OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libwinpthread-1.dll
    OUTPUT_VARIABLE KALOVIN_WINPTHREAD_DLL OUTPUT_STRIP_TRAILING_WHITESPACE)
foreach(dll KALOVIN_LIBSTDCXX_DLL KALOVIN_LIBGCC_DLL KALOVIN_WINPTHREAD_DLL)
    if(NOT IS_ABSOLUTE "${${dll}}" OR NOT EXISTS "${${dll}}")
        message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know ${${dll}}")
    endif()
endforeach()
# A copy in the build tree: the tree is built in the Windows build root
# (scripts/windows-root) and its tests run on this machine, which may have
# another compiler.
set(KALOVIN_RUNTIME_DLLS ${CMAKE_BINARY_DIR}/runtime-dlls)
file(COPY ${KALOVIN_LIBSTDCXX_DLL} ${KALOVIN_LIBGCC_DLL} ${KALOVIN_WINPTHREAD_DLL} DESTINATION ${KALOVIN_RUNTIME_DLLS})
get_filename_component(qt_prefix ${QT6_INSTALL_PREFIX} ABSOLUTE)
set(KALOVIN_WINE_DLL_PATH "Z:${qt_prefix}/bin;Z:${KALOVIN_RUNTIME_DLLS}")

# Fonts for the offscreen platform, which on Windows reads a font directory
# instead of asking the system: the Japanese face and Wine's Tahoma.
set(KALOVIN_WINE_FONTS ${CMAKE_BINARY_DIR}/wine-fonts)
file(MAKE_DIRECTORY ${KALOVIN_WINE_FONTS})
foreach(font /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf /usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf
             /usr/share/wine/fonts/tahoma.ttf)
    if(EXISTS ${font})
        file(COPY ${font} DESTINATION ${KALOVIN_WINE_FONTS})
    endif()
endforeach()

set(KALOVIN_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH "Wine prefix for the build's programs")
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${CMAKE_BINARY_DIR}/wine-run
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
    @ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
