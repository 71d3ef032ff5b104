# Exercise 2: a student's walk through its pages on the simulated arm, the
# experiments, the unstable page and its stop, and its text in its window.
kdx_add_test_suite(bench_exercise2_tests NO_UNITY
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/exercise2_test.cpp
  LIBS kdx_app kdx_sim kdx_scripted_user Qt6::Gui)
target_compile_definitions(bench_exercise2_tests PRIVATE
  KDX_PANELS_DIR="${PROJECT_SOURCE_DIR}/bench/panels"
  KDX_DATA_DIR="${PROJECT_SOURCE_DIR}/bench/data")
