# serlink.dll for 32- and 64-bit Windows, built from the Linux build as two sub-builds of
# serial/ and serlink/ with the mingw-w64 toolchains (serlink/win is their project). Each
# sub-build also makes the Wine check program. Outputs:
#   ${DVG_WIN_BUILD_i686}/serlink.dll, ${DVG_WIN_BUILD_x86_64}/serlink.dll and their
#   serlink_wine_check.exe.
include(ExternalProject)

# Cache variables, so that the tests' folder sees them too.
set(DVG_WIN_ARCHS i686 x86_64 CACHE INTERNAL "Windows architectures of serlink.dll")
foreach(arch IN LISTS DVG_WIN_ARCHS)
    find_program(DVG_MINGW_CXX_${arch} ${arch}-w64-mingw32-g++-posix)
    if(NOT DVG_MINGW_CXX_${arch})
        message(FATAL_ERROR
            "DVG_WINDOWS is ON but the mingw-w64 compiler ${arch}-w64-mingw32-g++-posix was not found. "
            "Install g++-mingw-w64-i686-posix and g++-mingw-w64-x86-64-posix "
            "(bash scripts/install-deps.sh test), or configure with -DDVG_WINDOWS=OFF.")
    endif()
endforeach()

foreach(arch IN LISTS DVG_WIN_ARCHS)
    set(bin ${CMAKE_BINARY_DIR}/serlink-win/${arch})
    set(DVG_WIN_BUILD_${arch} ${bin} CACHE INTERNAL "serlink.dll sub-build for ${arch}")
    ExternalProject_Add(serlink_win_${arch}
        SOURCE_DIR ${PROJECT_SOURCE_DIR}/serlink/win
        BINARY_DIR ${bin}
        CMAKE_GENERATOR ${CMAKE_GENERATOR}
        CMAKE_ARGS
            -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchain-mingw-${arch}.cmake
            -DCMAKE_BUILD_TYPE=Release
            -DDVG_WERROR=${DVG_WERROR}
        BUILD_ALWAYS ON
        INSTALL_COMMAND ""
        BUILD_BYPRODUCTS ${bin}/serlink.dll ${bin}/serlink_wine_check.exe
        USES_TERMINAL_BUILD ON)
endforeach()
add_custom_target(serlink_dlls ALL DEPENDS serlink_win_i686 serlink_win_x86_64)
