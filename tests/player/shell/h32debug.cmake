# The skinned scroll bars: their table, geometry, cells and press loops on
# a scripted mouse and the fake clock.
kdx_add_test_suite(player_scrollers_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/scrollers_test.cpp
  LIBS lv6_shell)

# The debug window drawn into an offscreen standing for its port.
kdx_add_test_suite(player_debug_window_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/debug_window_test.cpp
  LIBS lv6_shell lv6_runtime_test_support)

# The player host asking for the debug window, in real windows under a
# virtual X server (skipped where xvfb-run or xdotool is missing); the
# pictures stay in the build's tests/screenshots/player/debug_tour folder.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_executable(player_debug_tour ${CMAKE_CURRENT_LIST_DIR}/debug_tour_main.cpp)
target_link_libraries(player_debug_tour PRIVATE lv6_shell lv6_script Qt6::Widgets)
target_include_directories(player_debug_tour PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
set_target_properties(player_debug_tour PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
kdx_add_test_suite(player_debug_tour_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/debug_tour_test.cpp
  LIBS lv6_scenario_writer lv6_test_support Qt6::Gui)
add_dependencies(player_debug_tour_tests player_debug_tour)
target_compile_definitions(player_debug_tour_tests PRIVATE
  LV6_DEBUG_TOUR="$<TARGET_FILE:player_debug_tour>"
  LV6_MODULES_DIR="${KDX_RUNTIME_DIR}/Modules"
  LV6_TOUR_DIR="${CMAKE_BINARY_DIR}/tests/screenshots/player")
