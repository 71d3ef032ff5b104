# Model identification: the fits on records made by hand and on the
# simulated arm, and the dialogs in the graph window in front of a scripted
# user.
kdx_add_test_suite(bench_identification_tests NO_UNITY
  SOURCES identification_fit_test.cpp identification_arm_test.cpp identification_window_test.cpp
  LIBS kdx_app kdx_sim kdx_scripted_user)
target_compile_definitions(bench_identification_tests PRIVATE
  KDX_PANELS_DIR="${PROJECT_SOURCE_DIR}/bench/panels")
