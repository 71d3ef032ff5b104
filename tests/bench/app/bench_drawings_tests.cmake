# The side view of the bench on a canvas of its own.
kdx_add_test_suite(bench_drawings_tests NO_UNITY
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_drawings_test.cpp
  LIBS kdx_app kdx_scripted_user)
target_compile_definitions(bench_drawings_tests PRIVATE
  KDX_DRAWINGS_TEST_PANELS="${CMAKE_CURRENT_LIST_DIR}/panels")
