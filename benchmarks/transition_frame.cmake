# A full-screen cross-dissolve frame of the effect renderer, against memcpy
# of the frame's bytes in the same run.
add_executable(bench-transition-frame ${CMAKE_CURRENT_LIST_DIR}/transition_frame.cpp)
target_include_directories(bench-transition-frame PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(bench-transition-frame PRIVATE lv6_toolbox)
set_target_properties(bench-transition-frame PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/benchmarks)
