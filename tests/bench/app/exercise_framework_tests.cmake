# What the guided exercises share: the text loader and the page store, the
# exercise settings on the simulated board, the common window on a small
# panel of the tests, the curves button and the shortcut key.
find_package(Qt6 REQUIRED COMPONENTS Test Widgets)
kdx_add_test_suite(bench_exercise_framework_tests NO_UNITY
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/exercise_framework_test.cpp
  LIBS kdx_app kdx_sim kdx_scripted_user Qt6::Test Qt6::Widgets)
target_compile_definitions(bench_exercise_framework_tests PRIVATE
  KDX_PANELS_DIR="${PROJECT_SOURCE_DIR}/bench/panels"
  KDX_TEST_PANELS_DIR="${CMAKE_CURRENT_LIST_DIR}/panels"
  KDX_DATA_DIR="${PROJECT_SOURCE_DIR}/bench/data")
