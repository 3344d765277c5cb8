# Recording file and table export speed, and decoding one frame's display lines.
add_executable(bench_files ${CMAKE_CURRENT_LIST_DIR}/bench_files.cpp)
target_link_libraries(bench_files PRIVATE dvg_files dvg_recording benchmark::benchmark)
dvg_warnings(bench_files)
