# The player program showing a styled RTF text object whose link shows a
# picture, beside an HTML object with a local page, in a real window under
# a virtual X server (skipped where xvfb-run or xdotool is missing); the
# pictures stay in the build's tests/screenshots/player/rich_text_tour
# folder.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_executable(player_rich_text_tour ${CMAKE_CURRENT_LIST_DIR}/rich_text_tour_main.cpp)
target_link_libraries(player_rich_text_tour PRIVATE lv6_shell lv6_script Qt6::Widgets)
target_include_directories(player_rich_text_tour PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
set_target_properties(player_rich_text_tour PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
kdx_add_test_suite(player_rich_text_tour_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/rich_text_tour_test.cpp
  LIBS lv6_scenario_writer lv6_test_support Qt6::Gui)
add_dependencies(player_rich_text_tour_tests player_rich_text_tour)
target_compile_definitions(player_rich_text_tour_tests PRIVATE
  LV6_RICH_TEXT_TOUR="$<TARGET_FILE:player_rich_text_tour>"
  LV6_TOUR_DIR="${CMAKE_BINARY_DIR}/tests/screenshots/player")
