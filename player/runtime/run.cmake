# Runs: their start and stop, and the snapshot of the lists between them.
# Its own object file, so a program that never starts a run does not need
# every service a run calls.
target_sources(lv6_runtime PRIVATE ${CMAKE_CURRENT_LIST_DIR}/run_control.cpp)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/run_control.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
