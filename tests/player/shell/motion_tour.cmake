# The player program moving objects straight, along a path and as a
# bouncing pulse, with an object and the window dragged by the X server's
# test input (xdotool), under a virtual X server; the pictures stay in the
# build's tests/screenshots/player/motion_tour folder.
add_executable(player_motion_tour ${CMAKE_CURRENT_LIST_DIR}/motion_tour_main.cpp)
target_link_libraries(player_motion_tour PRIVATE lv6_shell lv6_script Qt6::Widgets)
target_include_directories(player_motion_tour PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
set_target_properties(player_motion_tour PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
kdx_add_test_suite(player_motion_tour_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/motion_tour_test.cpp
  LIBS lv6_scenario_writer lv6_test_support Qt6::Gui)
add_dependencies(player_motion_tour_tests player_motion_tour)
target_compile_definitions(player_motion_tour_tests PRIVATE
  LV6_MOTION_TOUR="$<TARGET_FILE:player_motion_tour>"
  LV6_TOUR_DIR="${CMAKE_BINARY_DIR}/tests/screenshots/player")
