# The plain scenario reader over outside files, and its seed inputs from
# the plain writer:
#   cmake --build build-fuzz --target fuzz-plain-reader fuzz-plain-seeds
#   build-fuzz/fuzz/fuzz-plain-seeds corpus-plain/
#   build-fuzz/fuzz/fuzz-plain-reader -max_total_time=300 corpus-plain/
add_executable(fuzz-plain-reader ${CMAKE_CURRENT_LIST_DIR}/plain_reader_fuzzer.cpp)
target_include_directories(fuzz-plain-reader PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_options(fuzz-plain-reader PRIVATE -fsanitize=fuzzer)
target_link_libraries(fuzz-plain-reader PRIVATE lv6_model -fsanitize=fuzzer)
set_target_properties(fuzz-plain-reader PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)

add_executable(fuzz-plain-seeds ${CMAKE_CURRENT_LIST_DIR}/plain_reader_seeds.cpp)
target_include_directories(fuzz-plain-seeds PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(fuzz-plain-seeds PRIVATE lv6_scenario_writer)
set_target_properties(fuzz-plain-seeds PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
