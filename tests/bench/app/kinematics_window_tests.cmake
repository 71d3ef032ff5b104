# The kinematics window on simulated boards, in front of a scripted user.
kdx_add_test_suite(bench_kinematics_window_tests NO_UNITY
  SOURCES kinematics_window_test.cpp
  LIBS kdx_app kdx_sim kdx_scripted_user)
target_compile_definitions(bench_kinematics_window_tests PRIVATE
  KDX_PANELS_DIR="${PROJECT_SOURCE_DIR}/bench/panels")

# A person moving the arm and stepping a movement on the simulated bench, in
# real windows.
# The questions of its saves are answered in the real boxes.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_executable(app_kinematics_tour kinematics_tour_main.cpp)
target_link_libraries(app_kinematics_tour PRIVATE kdx_app kdx_scripted_user Qt6::Widgets)
target_include_directories(app_kinematics_tour PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
set_target_properties(app_kinematics_tour PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
