# The undo snapshot's restore.
add_executable(fuzz-snapshot-restore ${CMAKE_CURRENT_LIST_DIR}/snapshot_restore_fuzzer.cpp)
target_include_directories(fuzz-snapshot-restore PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_options(fuzz-snapshot-restore PRIVATE -fsanitize=fuzzer)
target_link_libraries(fuzz-snapshot-restore PRIVATE lv6_model -fsanitize=fuzzer)
set_target_properties(fuzz-snapshot-restore PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
