# One motion turn of 100 moving objects against composing and blitting the
# whole scene once.
add_executable(bench-motion-turn ${CMAKE_CURRENT_LIST_DIR}/motion_turn.cpp)
target_include_directories(bench-motion-turn PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(bench-motion-turn PRIVATE lv6_runtime)
set_target_properties(bench-motion-turn PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/benchmarks)
