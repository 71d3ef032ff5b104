# The load progress dialog, the progress window and window shapes, over
# model windows.
kdx_add_test_suite(player_shell_progress_tests
  SOURCES load_progress_test.cpp
  LIBS lv6_shell lv6_scenario_test_support)

# The two displays shown by the Qt backend under a virtual X display
# (skipped where xvfb-run is not installed); the pictures are left in the
# build's tests folder.
find_package(Qt6 REQUIRED COMPONENTS Gui)
add_executable(player_shell_progress_check load_progress_check.cpp)
target_link_libraries(player_shell_progress_check PRIVATE lv6_shell lv6_test_support Qt6::Gui GTest::gtest Threads::Threads)
target_include_directories(player_shell_progress_check PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
set_target_properties(player_shell_progress_check PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_test(NAME player_shell_progress_xvfb
  COMMAND sh -c "command -v xvfb-run >/dev/null 2>&1 || exit 77; exec xvfb-run -a -s '-screen 0 1024x768x24' \"$0\" \"$1\""
          $<TARGET_FILE:player_shell_progress_check> ${CMAKE_BINARY_DIR}/tests)
set_tests_properties(player_shell_progress_xvfb PROPERTIES
  SKIP_RETURN_CODE 77 TIMEOUT 120 ENVIRONMENT "QT_QPA_PLATFORM=xcb")
