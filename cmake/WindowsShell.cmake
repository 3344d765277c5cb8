# The Qt shell in a Windows build (mingw-w64 or a build on Windows): it needs Qt 6 for Windows.
# None can be installed on the Linux build machines, so there the sub-builds of the Windows
# programs keep DVG_GUI=OFF; a configure that asks for the shell without such a Qt stops with
# one line saying what it needs.
find_package(Qt6 6.4 QUIET COMPONENTS Gui Widgets)
if(NOT Qt6_FOUND)
    # Indented: CMake prints it as it is, one line, instead of wrapping it.
    message(FATAL_ERROR " The Windows build of the Qt shell needs Qt 6.4 or newer for Windows (Gui, Widgets; e.g. the mingw-w64 build of Qt, -DQt6_DIR=<Qt>/lib/cmake/Qt6), or -DDVG_GUI=OFF for dvg.exe and serlink.dll alone.")
endif()
