# Picture media loaded with LoadMediaContent (PNG, JPEG and a packed
# picture) against QImage reading the same files in the same run.
find_package(Qt6 REQUIRED COMPONENTS Gui)
add_executable(bench-media-load media_load.cpp ${PROJECT_SOURCE_DIR}/tests/support/player/packed_picture_writer.cpp)
target_include_directories(bench-media-load PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(bench-media-load PRIVATE lv6_runtime lv6_scenario_writer Qt6::Gui)
set_target_properties(bench-media-load PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/benchmarks)
