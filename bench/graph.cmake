# The graph window's redraws on Qt's offscreen platform: a full redraw of six channels over 2000
# frames, a cursor move and a follow-live update; the picture alone and the whole window.
if(TARGET dvg_ui)
    add_executable(bench_graph ${CMAKE_CURRENT_LIST_DIR}/bench_graph.cpp)
    target_link_libraries(bench_graph PRIVATE dvg_ui dvg_graphplot benchmark::benchmark)
    dvg_warnings(bench_graph)
endif()
