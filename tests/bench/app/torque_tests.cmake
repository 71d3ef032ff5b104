# Torque measurement: the record and its files; the window, its dialog and
# the sweep on the simulated arm in front of a scripted user.
kdx_add_test_suite(bench_torque_tests NO_UNITY
  SOURCES torque_file_test.cpp torque_window_test.cpp
  LIBS kdx_app kdx_sim kdx_scripted_user)
target_compile_definitions(bench_torque_tests PRIVATE
  KDX_PANELS_DIR="${PROJECT_SOURCE_DIR}/bench/panels")

# A person measuring the torque on the simulated bench, in real windows.
add_executable(app_torque_tour torque_tour_main.cpp)
target_link_libraries(app_torque_tour PRIVATE kdx_app kdx_scripted_user)
target_include_directories(app_torque_tour PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
set_target_properties(app_torque_tour PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
