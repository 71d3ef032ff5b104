# The program playing the script demonstration in a real window: every
# button clicked with the X server's test input, the pictures kept in the
# build's tests/screenshots/player/script_tour folder.
add_executable(player_script_tour script_tour_main.cpp)
target_link_libraries(player_script_tour PRIVATE lv6_shell lv6_script Qt6::Widgets)
target_include_directories(player_script_tour PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
set_target_properties(player_script_tour PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
kdx_add_test_suite(player_script_tour_tests
  SOURCES script_tour_test.cpp
  LIBS lv6_script_demo_maker lv6_test_support Qt6::Gui)
add_dependencies(player_script_tour_tests player_script_tour)
target_compile_definitions(player_script_tour_tests PRIVATE
  LV6_SCRIPT_TOUR="$<TARGET_FILE:player_script_tour>"
  LV6_TOUR_DIR="${CMAKE_BINARY_DIR}/tests/screenshots/player")
