# The window skin: its picture loaded plain or packed, drawn into a scene
# and the model player window cut to it.
kdx_add_test_suite(player_window_skin_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/window_skin_test.cpp
  LIBS lv6_shell lv6_runtime_test_support lv6_packed_picture_writer)

# The player program with a window skin in a real window under a virtual X
# server (skipped where xvfb-run is not installed); the pictures stay in
# the build's tests/screenshots/player/skin_tour folder.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_executable(player_skin_tour ${CMAKE_CURRENT_LIST_DIR}/skin_tour_main.cpp)
target_link_libraries(player_skin_tour PRIVATE lv6_shell lv6_script Qt6::Widgets)
target_include_directories(player_skin_tour PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
set_target_properties(player_skin_tour PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
kdx_add_test_suite(player_skin_tour_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/skin_tour_test.cpp
  LIBS lv6_scenario_writer lv6_test_support Qt6::Gui)
add_dependencies(player_skin_tour_tests player_skin_tour)
target_compile_definitions(player_skin_tour_tests PRIVATE
  LV6_SKIN_TOUR="$<TARGET_FILE:player_skin_tour>"
  LV6_TOUR_DIR="${CMAKE_BINARY_DIR}/tests/screenshots/player")
