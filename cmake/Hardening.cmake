# Debian's hardening flags (what dpkg-buildflags gives a package build): fortified libc calls,
# the strong stack protector, a read-only relocation table bound at start, and position-
# independent executables. Not in sanitizer builds (the sanitizers intercept the same calls the
# fortified ones replace) nor for Windows. _FORTIFY_SOURCE needs optimisation, so a Debug build
# or one without a build type goes without it.
option(DVG_HARDENING "Build with Debian's hardening flags" ON)
if(DVG_HARDENING AND NOT WIN32 AND NOT DVG_ASAN AND NOT DVG_TSAN)
    include(CheckPIESupported)
    check_pie_supported()
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    add_compile_options(-fstack-protector-strong -fstack-clash-protection
        "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
    add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
