# Runs after CPack has built the .deb (CPACK_POST_BUILD_SCRIPTS). CPack gives every package with a
# library under /usr/lib maintainer scripts that call ldconfig; the package's ldconfig trigger
# (control/triggers) already does that, and Debian wants no ldconfig in maintainer scripts
# (lintian maintscript-calls-ldconfig). So the package is rebuilt without those two scripts,
# everything else byte for byte the same.
find_program(DPKG_DEB dpkg-deb REQUIRED)
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
    if(NOT deb MATCHES "\\.deb$")
        continue()
    endif()
    set(tree ${deb}.tree)
    file(REMOVE_RECURSE ${tree})
    execute_process(COMMAND ${DPKG_DEB} -R ${deb} ${tree} COMMAND_ERROR_IS_FATAL ANY)
    foreach(script postinst postrm)
        if(EXISTS ${tree}/DEBIAN/${script})
            file(STRINGS ${tree}/DEBIAN/${script} lines)
            list(FILTER lines EXCLUDE REGEX "^#|^set -e$|^ *$|ldconfig|^ *if |^ *fi$|^ *then$|^ *exit 0$")
            if(NOT lines STREQUAL "")
                message(FATAL_ERROR "${script} of ${deb} does more than call ldconfig: ${lines}")
            endif()
            file(REMOVE ${tree}/DEBIAN/${script})
        endif()
    endforeach()
    execute_process(COMMAND ${DPKG_DEB} --root-owner-group -Zxz -b ${tree} ${deb}
        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE ${tree})
endforeach()
