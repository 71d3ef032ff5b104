# Torque measurement: the record and its files; the window, its dialog and
# the sweep on the simulated arm in front of a scripted user.
kdx_add_test_suite(bench_torque_tests NO_UNITY
  SOURCES torque_file_test.cpp torque_window_test.cpp
  LIBS kdx_app kdx_sim kdx_scripted_user)
target_compile_definitions(bench_torque_tests PRIVATE
  KDX_PANELS_DIR="${PROJECT_SOURCE_DIR}/bench/panels")
