# Install layout and the Debian package (cpack -G DEB in the build folder): the program, the
# tool, libserlink with its header and pkg-config file, the desktop file and icon (installed by
# their own folders), the manual pages and the package's documentation.
set(DVG_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/dvigatron)

# The .pc file names the folders of the prefix it is installed to (pkg-config then prints a plain
# -I/usr/include/serlink): written at install time, when the prefix is known. CPack installs with
# DESTDIR set (below), so CMAKE_INSTALL_PREFIX there is the package's own /usr (file(INSTALL)
# adds DESTDIR itself).
install(CODE "
    set(DVG_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
    set(DVG_PC_LIBDIR ${CMAKE_INSTALL_LIBDIR})
    set(DVG_PC_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR})
    configure_file(${PROJECT_SOURCE_DIR}/serlink/serlink.pc.in ${PROJECT_BINARY_DIR}/packaging/serlink.pc @ONLY)
    file(INSTALL ${PROJECT_BINARY_DIR}/packaging/serlink.pc
         DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig\")")

# Recordings open in the program from a file manager: their MIME type (by extension and header
# line), with the program's icon for it. The desktop entry names the type (app/).
install(FILES ${PROJECT_SOURCE_DIR}/packaging/linux/dvigatron-recording.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME dvigatron.xml)
install(FILES ${PROJECT_SOURCE_DIR}/app/dvigatron.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes
    RENAME application-x-dvigatron-recording.svg)

# Real-time priority for group dialout (pam_limits). /etc is the system's, whatever the prefix,
# so only the package installs it (a conffile: a local change survives upgrades).
# A plain `cmake --install` (no DESTDIR) leaves /etc alone and says so.
set(DVG_LIMITS_SOURCE ${PROJECT_SOURCE_DIR}/packaging/linux/dvigatron-limits.conf)
install(CODE "
    if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
        message(STATUS \"Not installed: /etc/security/limits.d/dvigatron.conf (a package's file; see README)\")
    else()
        file(INSTALL ${DVG_LIMITS_SOURCE} DESTINATION /etc/security/limits.d
             RENAME dvigatron.conf)
    endif()")
file(WRITE ${PROJECT_BINARY_DIR}/packaging/control/conffiles "/etc/security/limits.d/dvigatron.conf\n")

# Manual pages and the changelog are installed compressed, as Debian's policy wants them.
find_program(DVG_GZIP gzip REQUIRED)
set(DVG_COMPRESSED)
foreach(src docs/man/dvg.1 docs/man/Dvigatron.1 packaging/debian/changelog)
    get_filename_component(name ${src} NAME)
    set(out ${PROJECT_BINARY_DIR}/packaging/${name}.gz)
    add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
        COMMAND ${DVG_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/${src} > ${out}
        DEPENDS ${PROJECT_SOURCE_DIR}/${src} VERBATIM)
    list(APPEND DVG_COMPRESSED ${out})
endforeach()
add_custom_target(dvg_packaging_docs ALL DEPENDS ${DVG_COMPRESSED})
install(FILES ${PROJECT_BINARY_DIR}/packaging/dvg.1.gz ${PROJECT_BINARY_DIR}/packaging/Dvigatron.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.gz ${PROJECT_SOURCE_DIR}/packaging/debian/copyright
    DESTINATION ${DVG_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dvigatron)
set(CPACK_PACKAGE_VERSION ${DVG_PACKAGE_VERSION}) # grows with every commit (cmake/Version.cmake)
# Packages were once numbered 7090 (the settings version): the epoch makes every package of the
# program's own versions an upgrade of those.
set(CPACK_DEBIAN_PACKAGE_EPOCH 1)
set(CPACK_PACKAGE_VENDOR "Dvigatron developers")
set(DVG_PACKAGE_CONTACT "Dvigatron maintainers <maintainers@users.noreply.c-seed-e43c2593.example>"
    CACHE STRING "Maintainer of the Debian package")
set(CPACK_PACKAGE_CONTACT ${DVG_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "diagnostic stream reader for Toyota OBD-I engine control units")
set(CPACK_PACKAGE_DESCRIPTION
    "Dvigatron reads the diagnostic stream that OBD-I era Toyota engine control\n"
    "units send on their Vf1 contact, through a two-wire cable into a serial\n"
    "port's DSR line. It decodes the engine parameters, records up to 2000\n"
    "frames, graphs them, shows a large dashboard and saves recordings and\n"
    "spreadsheet tables. The package also holds dvg, a command-line tool for\n"
    "recordings, and libserlink, a library of the serial-port functions.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # dvigatron_<version>_amd64.deb
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the program loads at run time besides the libraries it links (shlibdeps adds those): the
# svg image plugin for the window's icon; Qt's Russian texts of the standard dialogs, and the
# narrow DejaVu Sans Condensed the windows' fixed places were measured for (ui/Dialogs.cpp),
# without which they still work.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-dejavu-core, fonts-dejavu-extra")
# libserlink.so.1 in a program package: its shlibs file and the ldconfig trigger (not the
# maintainer scripts that CPack's own shlibs generation would add).
file(WRITE ${PROJECT_BINARY_DIR}/packaging/control/shlibs "libserlink 1 dvigatron (>= ${PROJECT_VERSION})\n")
file(WRITE ${PROJECT_BINARY_DIR}/packaging/control/triggers "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/packaging/control/shlibs
    ${PROJECT_BINARY_DIR}/packaging/control/triggers ${PROJECT_BINARY_DIR}/packaging/control/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# strip keeps the compiler's .comment and the .note sections Debian takes out (dh_strip does;
# lintian binary-has-unneeded-section): taken out after the stripping of the targets above.
find_program(DVG_OBJCOPY NAMES ${CMAKE_OBJCOPY} objcopy)
if(DVG_OBJCOPY AND NOT WIN32)
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            foreach(f ${CMAKE_INSTALL_BINDIR}/Dvigatron ${CMAKE_INSTALL_BINDIR}/dvg
                    ${CMAKE_INSTALL_LIBEXECDIR}/dvigatron/dvg-plot ${CMAKE_INSTALL_LIBDIR}/libserlink.so.1.0.0)
                set(path \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${f}\")
                if(EXISTS \"\${path}\")
                    execute_process(COMMAND ${DVG_OBJCOPY} --remove-section=.comment --remove-section=.note
                                    \"\${path}\" COMMAND_ERROR_IS_FATAL ANY)
                endif()
            endforeach()
        endif()")
endif()
# The Windows DLLs stay out of the Linux package: they are a download of their own.
set(CPACK_COMPONENTS_ALL)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Installs into the package's tree through DESTDIR with the prefix /usr, so the files written at
# install time (serlink.pc, the limits file) see the prefix the user gets.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/linux/deb-post-build.cmake)
include(CPack)
