# Real-time figures of the receiver and the timing check (plain programs, run by hand):
#   bench_acq_timing [runs] [--realtime]         lateness of 1 ms deadlines, LowCP on/off, idle/loaded
#   bench_acq_receiver [frames] [stops] [--idle|--loaded] [--lowcp=on|off] [--idle-frames N]
#       emulated frames through SIM with LowCP off/on, idle/loaded: bad and suspect frames, CPU
#       per frame, deadline, read and start-edge lateness; stop latency
#   bench_acq_end_to_end [frames] [--idle|--loaded] [--lowcp=on|off]
#       the real-time end-to-end runs (a replay through SIM, plain and disturbed, idle and
#       loaded), one verdict line each: frames right / suspect / wrong-unmarked
if(NOT WIN32)
    add_executable(bench_acq_timing ${CMAKE_CURRENT_SOURCE_DIR}/bench_acq_timing.cpp)
    target_link_libraries(bench_acq_timing PRIVATE dvg_timing dvg_emulator)
    dvg_warnings(bench_acq_timing)
    add_executable(bench_acq_receiver ${CMAKE_CURRENT_SOURCE_DIR}/bench_acq_receiver.cpp)
    target_link_libraries(bench_acq_receiver PRIVATE dvg_emulator)
    dvg_warnings(bench_acq_receiver)
    add_executable(bench_acq_end_to_end ${CMAKE_CURRENT_SOURCE_DIR}/bench_acq_end_to_end.cpp)
    target_link_libraries(bench_acq_end_to_end PRIVATE dvg_emulator)
    dvg_warnings(bench_acq_end_to_end)
endif()
#   bench_noise_curve [frames]
#       bad frames against the rate of ignition spikes, one read per bit against the majority of
#       three, on the virtual clock
add_executable(bench_noise_curve ${CMAKE_CURRENT_SOURCE_DIR}/bench_noise_curve.cpp)
target_include_directories(bench_noise_curve PRIVATE ${PROJECT_SOURCE_DIR}/tests/acquisition)
target_link_libraries(bench_noise_curve PRIVATE dvg_acquisition)
dvg_warnings(bench_noise_curve)
#   bench_acq_side_by_side [frames] [runs] [--loaded] [--without-spin]
#       ReduceCpuLoad off and on beside the exact-sleep floor and the never-sleeping receiver, at
#       the same moment on one emulated line: CPU, bad frames, distance from the true cell middle
if(NOT WIN32)
    add_executable(bench_acq_side_by_side ${CMAKE_CURRENT_SOURCE_DIR}/bench_acq_side_by_side.cpp)
    target_link_libraries(bench_acq_side_by_side PRIVATE dvg_emulator)
    dvg_warnings(bench_acq_side_by_side)
endif()
#   bench_acq_quiet [seconds held] [--lowcp=on|off|both]
#       a line held at 1, held at 0, and held at 1 until the ECU wakes: the receiver's CPU while
#       nothing comes, and the frames after the wake
if(NOT WIN32)
    add_executable(bench_acq_quiet ${CMAKE_CURRENT_SOURCE_DIR}/bench_acq_quiet.cpp)
    target_link_libraries(bench_acq_quiet PRIVATE dvg_emulator)
    dvg_warnings(bench_acq_quiet)
endif()
