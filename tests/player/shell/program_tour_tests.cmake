# The player program in real windows: the presentation's tour under a
# virtual X server.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_executable(player_program_tour program_tour_main.cpp)
target_link_libraries(player_program_tour PRIVATE lv6_shell Qt6::Widgets)
target_include_directories(player_program_tour PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
set_target_properties(player_program_tour PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
kdx_add_test_suite(player_program_tour_tests SOURCES program_tour_test.cpp LIBS Qt6::Gui)
add_dependencies(player_program_tour_tests player_program_tour)
target_compile_definitions(player_program_tour_tests PRIVATE
  LV6_PROGRAM_TOUR="$<TARGET_FILE:player_program_tour>"
  LV6_PRESENTATION_PROGRAM="${KDX_RUNTIME_DIR}/Dezuravo/Dezuravo_KORDAX"
  LV6_TOUR_DIR="${CMAKE_BINARY_DIR}/tests/screenshots/player")
add_dependencies(player_program_tour_tests kdx_presentation)
