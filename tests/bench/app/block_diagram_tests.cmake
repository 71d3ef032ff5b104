# The block diagram window, arm positioning and the documents window, on
# simulated boards.
kdx_add_test_suite(bench_block_diagram_tests NO_UNITY
  SOURCES block_diagram_test.cpp
  LIBS kdx_app kdx_sim kdx_scripted_user)
target_compile_definitions(bench_block_diagram_tests PRIVATE
  KDX_PANELS_DIR="${PROJECT_SOURCE_DIR}/bench/panels")
