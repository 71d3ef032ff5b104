# Kinematics model: the mechanism values, the speed ratios, the values and
# speed panels, the recording of a move and the movement files.
kdx_add_test_suite(bench_kinematics_model_tests NO_UNITY
  SOURCES kinematics_model_test.cpp kinematics_movement_file_test.cpp
  LIBS kdx_app kdx_scripted_user)
target_compile_definitions(bench_kinematics_model_tests PRIVATE
  KDX_PANELS_DIR="${PROJECT_SOURCE_DIR}/bench/panels")
