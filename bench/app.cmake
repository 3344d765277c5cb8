# Start-up of the GUI program on Qt's offscreen platform: every window created in order (ports
# probed, settings read), the main window shown and the empty first frame drawn; and one ShowFrame.
if(TARGET dvg_ui)
    add_executable(bench_app ${CMAKE_CURRENT_LIST_DIR}/bench_app.cpp)
    target_link_libraries(bench_app PRIVATE dvg_ui benchmark::benchmark)
    dvg_warnings(bench_app)
endif()
