# The mingw-w64 build of the core, the tool, serlink.dll and the tests' programs (started by
# cmake/WindowsBuild.cmake). Everything links the C and C++ runtimes statically, so that the
# programs and the DLL import only system DLLs and run on a bare Windows.
add_link_options(-static -static-libgcc -static-libstdc++)
# The optimised programs are linked without symbols: the archive ships what the tests ran, and the
# statically linked runtime's symbol table would otherwise be most of each file.
add_link_options($<$<CONFIG:Release>:-s>)

# No GoogleTest package exists for the cross compiler: it is built here from Debian's sources
# (libgtest-dev ships them); its CMake project names the targets GTest::gtest and so on.
function(dvg_mingw_gtest)
    set(src /usr/src/googletest)
    if(NOT EXISTS ${src}/CMakeLists.txt)
        message(FATAL_ERROR "GoogleTest sources missing (${src}); install libgtest-dev libgmock-dev")
    endif()
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
    add_subdirectory(${src} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endfunction()
