# The player program playing a movie with its controller beside pictures
# and strips, in a real window under a virtual X server (skipped where
# xvfb-run is not installed); the pictures stay in the build's
# tests/screenshots/player/movie_tour folder.
add_executable(player_movie_tour ${CMAKE_CURRENT_LIST_DIR}/movie_tour_main.cpp)
target_link_libraries(player_movie_tour PRIVATE lv6_shell lv6_script Qt6::Widgets)
target_include_directories(player_movie_tour PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
set_target_properties(player_movie_tour PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
kdx_add_test_suite(player_movie_tour_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/movie_tour_test.cpp
  LIBS lv6_scenario_writer lv6_test_support lv6_movie_encoder Qt6::Gui)
add_dependencies(player_movie_tour_tests player_movie_tour)
target_compile_definitions(player_movie_tour_tests PRIVATE
  LV6_MOVIE_TOUR="$<TARGET_FILE:player_movie_tour>"
  LV6_TOUR_DIR="${CMAKE_BINARY_DIR}/tests/screenshots/player")
