# One static library of the project, of the core or of the shell: dvg_library(<name> SOURCES ...
# [POSIX ...] [WINDOWS ...] [USES ...]). POSIX and WINDOWS list a platform's own files, so that a
# source file holds one platform's code and never chooses between them itself; USES are the
# libraries whose headers it includes (linked PUBLIC). Headers are included from the project root
# ("textio/Cp1251.h"), also where a folder is built from another project (fuzz/).
get_filename_component(DVG_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

function(dvg_library name)
    cmake_parse_arguments(L "" "" "SOURCES;POSIX;WINDOWS;USES" ${ARGN})
    if(L_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "dvg_library(${name}): unknown arguments ${L_UNPARSED_ARGUMENTS}")
    endif()
    add_library(${name} STATIC ${L_SOURCES})
    if(WIN32)
        target_sources(${name} PRIVATE ${L_WINDOWS})
    else()
        target_sources(${name} PRIVATE ${L_POSIX})
    endif()
    target_include_directories(${name} PUBLIC ${DVG_SOURCE_ROOT})
    target_link_libraries(${name} PUBLIC ${L_USES})
    dvg_warnings(${name})
endfunction()
