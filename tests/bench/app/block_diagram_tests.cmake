# The block diagram window, arm positioning and the documents window, on
# simulated boards.
kdx_add_test_suite(bench_block_diagram_tests NO_UNITY
  SOURCES block_diagram_test.cpp
  LIBS kdx_app kdx_sim kdx_scripted_user)
target_compile_definitions(bench_block_diagram_tests PRIVATE
  KDX_PANELS_DIR="${PROJECT_SOURCE_DIR}/bench/panels")

# A person watching the loop on the simulated bench, in real windows.
add_executable(app_block_diagram_tour block_diagram_tour_main.cpp)
target_link_libraries(app_block_diagram_tour PRIVATE kdx_app kdx_scripted_user)
target_include_directories(app_block_diagram_tour PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
set_target_properties(app_block_diagram_tour PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
