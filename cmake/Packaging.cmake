# Install layout and the Debian package (cpack -G DEB in the build folder): the program, the
# tool, libserlink with its header and pkg-config file, the desktop file and icon (installed by
# their own folders), the manual pages and the package's documentation.
set(DVG_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/dvigatron)

configure_file(${PROJECT_SOURCE_DIR}/serlink/serlink.pc.in ${PROJECT_BINARY_DIR}/serlink.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/serlink.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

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
# libserlink.so.1 in a program package: its shlibs file and the ldconfig trigger (not the
# maintainer scripts that CPack's own shlibs generation would add).
file(WRITE ${PROJECT_BINARY_DIR}/packaging/control/shlibs "libserlink 1 dvigatron (>= ${PROJECT_VERSION})\n")
file(WRITE ${PROJECT_BINARY_DIR}/packaging/control/triggers "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_BINARY_DIR}/packaging/control/shlibs ${PROJECT_BINARY_DIR}/packaging/control/triggers)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# The Windows DLLs stay out of the Linux package: they are a download of their own.
set(CPACK_COMPONENTS_ALL)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
