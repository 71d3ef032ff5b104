# Exercise 3 on the simulated arm in front of a scripted user: every page
# forward and back, the steps, the gain dialogs and the exit.
kdx_add_test_suite(bench_exercise3_tests NO_UNITY
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/exercise3_test.cpp
  LIBS kdx_app kdx_sim kdx_scripted_user)
target_compile_definitions(bench_exercise3_tests PRIVATE
  KDX_PANELS_DIR="${PROJECT_SOURCE_DIR}/bench/panels"
  KDX_DATA_DIR="${PROJECT_SOURCE_DIR}/bench/data")
