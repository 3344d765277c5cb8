# The version a build carries: the program's own semantic version (project()), and for packages
# the same followed by the commit it was built from, "+gitYYYYMMDDhhmmss.<hash>" in UTC, so that
# every newer commit's package compares as an upgrade (dpkg orders by the commit time first).
# Outside a git checkout the plain version. Written into <build>/generated/dvg/Version.h.
set(DVG_PACKAGE_VERSION ${PROJECT_VERSION})
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${GIT_EXECUTABLE} log -1
                            --format=%cd.%h --date=format-local:%Y%m%d%H%M%S
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE DVG_GIT_STAMP
        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE DVG_GIT_RESULT)
    if(DVG_GIT_RESULT EQUAL 0 AND DVG_GIT_STAMP MATCHES "^[0-9]+\\.[0-9a-f]+$")
        set(DVG_PACKAGE_VERSION ${PROJECT_VERSION}+git${DVG_GIT_STAMP})
    endif()
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/Version.h.in ${PROJECT_BINARY_DIR}/generated/dvg/Version.h @ONLY)
