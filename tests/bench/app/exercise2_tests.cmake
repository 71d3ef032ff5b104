# Exercise 2: a student's walk through its pages on the simulated arm, the
# experiments, the unstable page and its stop, and its text in its window.
kdx_add_test_suite(bench_exercise2_tests NO_UNITY
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/exercise2_test.cpp
  LIBS kdx_app kdx_sim kdx_scripted_user Qt6::Gui)
target_compile_definitions(bench_exercise2_tests PRIVATE
  KDX_PANELS_DIR="${PROJECT_SOURCE_DIR}/bench/panels"
  KDX_DATA_DIR="${PROJECT_SOURCE_DIR}/bench/data")

# A student on exercise 2 on the simulated bench, in real windows.
add_executable(app_exercise2_tour ${CMAKE_CURRENT_LIST_DIR}/exercise2_tour_main.cpp)
target_link_libraries(app_exercise2_tour PRIVATE kdx_app kdx_scripted_user)
target_include_directories(app_exercise2_tour PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
set_target_properties(app_exercise2_tour PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)

# A student on exercise 2 whose simulator is ended by its pid, in real
# windows.
add_executable(app_exercise2_unplug_tour ${CMAKE_CURRENT_LIST_DIR}/exercise2_unplug_tour_main.cpp)
target_link_libraries(app_exercise2_unplug_tour PRIVATE kdx_app kdx_scripted_user)
target_include_directories(app_exercise2_unplug_tour PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
set_target_properties(app_exercise2_unplug_tour PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
target_compile_definitions(app_exercise2_unplug_tour PRIVATE KDX_SIM="$<TARGET_FILE:kordax-sim>")
