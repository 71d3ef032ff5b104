# The easy loading entry point over plain scenarios.
kdx_add_test_suite(player_plain_loading_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/plain_loading_test.cpp
  LIBS lv6_shell lv6_runtime_test_support)
target_include_directories(player_plain_loading_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})

# A host of the player library in a real window under a virtual X server:
# plain (and XML) scenarios loaded through the easy loading entry point;
# the pictures stay in the build's tests/screenshots/player/host_tour
# folder.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_executable(player_scenario_host_tour ${CMAKE_CURRENT_LIST_DIR}/scenario_host_tour_main.cpp)
target_include_directories(player_scenario_host_tour PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(player_scenario_host_tour PRIVATE lv6_toolbox Qt6::Widgets ${CMAKE_DL_LIBS})
set_target_properties(player_scenario_host_tour PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(player_scenario_host_tour lv6player)
kdx_add_test_suite(player_scenario_host_tour_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/scenario_host_tour_test.cpp
  LIBS lv6_scenario_writer lv6_test_support Qt6::Gui)
add_dependencies(player_scenario_host_tour_tests player_scenario_host_tour)
target_compile_definitions(player_scenario_host_tour_tests PRIVATE
  LV6_HOST_TOUR="$<TARGET_FILE:player_scenario_host_tour>"
  LV6_PLAYER_LIBRARY="$<TARGET_FILE:lv6player>"
  LV6_TOUR_DIR="${CMAKE_BINARY_DIR}/tests/screenshots/player")
