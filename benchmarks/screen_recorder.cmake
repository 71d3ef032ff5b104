# One frame of the screen recorder on a 640 x 480 and a 1024 x 768 scene,
# against copying the scene offscreen once in the same run.
add_executable(bench-screen-recorder screen_recorder.cpp)
target_include_directories(bench-screen-recorder PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(bench-screen-recorder PRIVATE lv6_runtime)
set_target_properties(bench-screen-recorder PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/benchmarks)
