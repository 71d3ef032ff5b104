# The kinematics window on simulated boards, in front of a scripted user.
kdx_add_test_suite(bench_kinematics_window_tests NO_UNITY
  SOURCES kinematics_window_test.cpp
  LIBS kdx_app kdx_sim kdx_scripted_user)
target_compile_definitions(bench_kinematics_window_tests PRIVATE
  KDX_PANELS_DIR="${PROJECT_SOURCE_DIR}/bench/panels")
