# The kinematics views and the arrow head on a canvas of their own.
kdx_add_test_suite(bench_kinematics_views_tests
  SOURCES kinematics_views_test.cpp
  LIBS kdx_app kdx_scripted_user)
target_compile_definitions(bench_kinematics_views_tests PRIVATE
  KDX_VIEWS_TEST_PANELS="${CMAKE_CURRENT_SOURCE_DIR}/panels")
