# Exercise 1: its pages, its quiz, the open-loop guard and its responses,
# on the simulated arm in front of a scripted user.
kdx_add_test_suite(bench_exercise1_tests NO_UNITY
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/exercise1_test.cpp
  LIBS kdx_app kdx_sim kdx_scripted_user)
target_compile_definitions(bench_exercise1_tests PRIVATE
  KDX_PANELS_DIR="${PROJECT_SOURCE_DIR}/bench/panels"
  KDX_DATA_DIR="${PROJECT_SOURCE_DIR}/bench/data")
