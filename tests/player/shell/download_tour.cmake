# The player program given a link document served on loopback: the
# scenario and its pictures downloaded into a cache in the test's folder
# with their progress shown, and a dial turned by the X server's test input
# (xdotool), under a virtual X server; the pictures stay in the build's
# tests/screenshots/player/download_tour folder.
add_executable(player_download_tour ${CMAKE_CURRENT_LIST_DIR}/download_tour_main.cpp)
target_link_libraries(player_download_tour PRIVATE lv6_shell lv6_script Qt6::Widgets)
target_include_directories(player_download_tour PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
set_target_properties(player_download_tour PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
kdx_add_test_suite(player_download_tour_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/download_tour_test.cpp
  LIBS lv6_scenario_writer lv6_test_support Qt6::Gui)
add_dependencies(player_download_tour_tests player_download_tour)
target_compile_definitions(player_download_tour_tests PRIVATE
  LV6_DOWNLOAD_TOUR="$<TARGET_FILE:player_download_tour>"
  LV6_TOUR_DIR="${CMAKE_BINARY_DIR}/tests/screenshots/player")
