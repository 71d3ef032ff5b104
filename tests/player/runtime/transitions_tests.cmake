# Screen and object transitions on the fake clock, the window read back
# between frames.
kdx_add_test_suite(player_transitions_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/transitions_test.cpp
  LIBS lv6_runtime lv6_runtime_test_support lv6_scenario_writer)

# Frames shown at once in a real window: in the offscreen platform, and under
# a virtual X display when xvfb-run is installed (skipped otherwise).
find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_executable(player_transition_frames_check ${CMAKE_CURRENT_LIST_DIR}/transition_frames_check.cpp)
target_link_libraries(player_transition_frames_check PRIVATE lv6_toolbox Qt6::Widgets GTest::gtest Threads::Threads)
target_include_directories(player_transition_frames_check PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
set_target_properties(player_transition_frames_check PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_test(NAME player_transition_frames_offscreen
  COMMAND $<TARGET_FILE:player_transition_frames_check> ${CMAKE_BINARY_DIR}/tests)
set_tests_properties(player_transition_frames_offscreen PROPERTIES TIMEOUT 120 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
add_test(NAME player_transition_frames_xvfb
  COMMAND sh -c "command -v xvfb-run >/dev/null 2>&1 || exit 77; exec xvfb-run -a -s '-screen 0 1024x768x24' \"$0\" \"$1\""
          $<TARGET_FILE:player_transition_frames_check> ${CMAKE_BINARY_DIR}/tests)
set_tests_properties(player_transition_frames_xvfb PROPERTIES
  SKIP_RETURN_CODE 77 TIMEOUT 120 ENVIRONMENT "QT_QPA_PLATFORM=xcb")
