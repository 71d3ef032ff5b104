# Runs: their start and stop, and the snapshot of the lists between them.
# Compiled on its own: its file-local step names stay out of the unity
# batches, where another file of the runtime might define the same.
target_sources(lv6_runtime PRIVATE ${CMAKE_CURRENT_LIST_DIR}/run_control.cpp)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/run_control.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
