# The Windows programs, built from the Linux build: the whole project (core, dvg, serlink and the
# core's test programs; no Qt shell) once per architecture with the mingw-w64 toolchains, as two
# sub-builds. Every program and DLL of a sub-build lands in its bin folder:
#   ${DVG_WIN_BIN_i686}/serlink.dll, dvg.exe, serlink_wine_check.exe, <module>_tests.exe,
#   and the same in ${DVG_WIN_BIN_x86_64}.
# The tests (tests/serlink, tests/windows) check their tables and run them under Wine.
include(ExternalProject)

# Cache variables, so that the tests' folder sees them too.
set(DVG_WIN_ARCHS i686 x86_64 CACHE INTERNAL "Windows architectures")
foreach(arch IN LISTS DVG_WIN_ARCHS)
    find_program(DVG_MINGW_CXX_${arch} ${arch}-w64-mingw32-g++-posix)
    if(NOT DVG_MINGW_CXX_${arch})
        message(FATAL_ERROR
            "DVG_WINDOWS is ON but the mingw-w64 compiler ${arch}-w64-mingw32-g++-posix was not found. "
            "Install g++-mingw-w64-i686-posix and g++-mingw-w64-x86-64-posix "
            "(bash scripts/install-deps.sh test), or configure with -DDVG_WINDOWS=OFF.")
    endif()
endforeach()

# The sub-builds run beside the main build; their own parallel jobs add to its -j.
set(DVG_WIN_JOBS 2 CACHE STRING "Parallel jobs of each Windows sub-build")

set(programs dvg.exe serlink.dll serlink_wine_check.exe dvg_arg_launcher.exe dvg_console_probe.exe)
foreach(arch IN LISTS DVG_WIN_ARCHS)
    set(bin ${CMAKE_BINARY_DIR}/windows/${arch})
    set(DVG_WIN_BIN_${arch} ${bin}/bin CACHE INTERNAL "Windows programs for ${arch}")
    list(TRANSFORM programs PREPEND ${bin}/bin/ OUTPUT_VARIABLE byproducts)
    # serlink's import libraries (serlink/CMakeLists.txt), for the archive.
    set(DVG_WIN_IMPORT_${arch} ${bin}/serlink/import CACHE INTERNAL "serlink import libraries for ${arch}")
    list(APPEND byproducts ${bin}/serlink/import/libserlink.dll.a ${bin}/serlink/import/serlink.lib)
    ExternalProject_Add(windows_${arch}
        SOURCE_DIR ${PROJECT_SOURCE_DIR}
        BINARY_DIR ${bin}
        CMAKE_GENERATOR ${CMAKE_GENERATOR}
        CMAKE_ARGS
            -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchain-mingw-${arch}.cmake
            -DCMAKE_BUILD_TYPE=Release
            -DCMAKE_RUNTIME_OUTPUT_DIRECTORY=${bin}/bin
            -DDVG_WERROR=${DVG_WERROR}
            -DDVG_GUI=OFF -DDVG_WINDOWS=OFF -DDVG_BENCH=OFF -DDVG_TESTS=${DVG_TESTS}
        BUILD_COMMAND ${CMAKE_COMMAND} --build ${bin} -j ${DVG_WIN_JOBS}
        BUILD_ALWAYS ON
        INSTALL_COMMAND ""
        BUILD_BYPRODUCTS ${byproducts}
        USES_TERMINAL_BUILD ON)
endforeach()
add_custom_target(windows_programs ALL DEPENDS windows_i686 windows_x86_64)

# The Windows archive (CPack ZIP), ${DVG_WIN_ZIP}: a short text on use and serlink.h at the top;
# for each architecture dvg.exe and serlink.dll (linked stripped, cmake/Mingw.cmake) and what a
# developer links serlink.dll with: its .def and import libraries for mingw and MSVC. Built with everything else; `cmake --build <dir> --target
# windows_zip` makes just it.
set(DVG_WIN_ZIP_NAME Dvigatron-${PROJECT_VERSION}-windows)
set(DVG_WIN_ZIP_DIR ${CMAKE_BINARY_DIR}/windows)
set(DVG_WIN_ZIP ${DVG_WIN_ZIP_DIR}/${DVG_WIN_ZIP_NAME}.zip CACHE INTERNAL "Windows archive")
set(DVG_WIN_STAGE ${CMAKE_BINARY_DIR}/windows/stage)
set(readme ${PROJECT_SOURCE_DIR}/packaging/windows/README.txt)
configure_file(${CMAKE_CURRENT_LIST_DIR}/WindowsPackage.cmake.in ${CMAKE_BINARY_DIR}/CPackWindowsConfig.cmake @ONLY)
set(staged ${DVG_WIN_STAGE}/README.txt)
set(header ${PROJECT_SOURCE_DIR}/serlink/serlink.h)
set(stageCommands COMMAND ${CMAKE_COMMAND} -E rm -rf ${DVG_WIN_STAGE}
                  COMMAND ${CMAKE_COMMAND} -E make_directory ${DVG_WIN_STAGE}
                  COMMAND ${CMAKE_COMMAND} -E copy ${readme} ${header} ${DVG_WIN_STAGE}/)
set(zipInputs ${readme} ${header})
foreach(arch IN LISTS DVG_WIN_ARCHS)
    set(files ${DVG_WIN_BIN_${arch}}/dvg.exe ${DVG_WIN_BIN_${arch}}/serlink.dll
              ${DVG_WIN_IMPORT_${arch}}/libserlink.dll.a ${DVG_WIN_IMPORT_${arch}}/serlink.lib)
    list(APPEND stageCommands
        COMMAND ${CMAKE_COMMAND} -E make_directory ${DVG_WIN_STAGE}/${arch}
        COMMAND ${CMAKE_COMMAND} -E copy ${files} ${DVG_WIN_STAGE}/${arch}/
        COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/serlink/serlink-${arch}.def
                ${DVG_WIN_STAGE}/${arch}/serlink.def)
    list(APPEND zipInputs ${files} ${PROJECT_SOURCE_DIR}/serlink/serlink-${arch}.def)
endforeach()
add_custom_command(OUTPUT ${DVG_WIN_ZIP}
    ${stageCommands}
    COMMAND ${CMAKE_CPACK_COMMAND} --config ${CMAKE_BINARY_DIR}/CPackWindowsConfig.cmake
    DEPENDS ${zipInputs} ${CMAKE_BINARY_DIR}/CPackWindowsConfig.cmake
    COMMENT "Windows archive ${DVG_WIN_ZIP_NAME}.zip"
    VERBATIM)
add_custom_target(windows_zip ALL DEPENDS ${DVG_WIN_ZIP})
add_dependencies(windows_zip windows_programs)
