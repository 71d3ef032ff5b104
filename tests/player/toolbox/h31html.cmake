# Browser panes: the fake's steps, and the text browser in the offscreen
# platform with local pages and pages from a loopback server.
kdx_add_test_suite(player_browser_host_tests
  SOURCES browser_host_test.cpp
  LIBS lv6_toolbox lv6_test_support)

# A browser pane over a host window, in the offscreen platform and under a
# virtual X display (skipped where xvfb-run is not installed); its pictures
# are left in the build's tests folder.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_executable(player_browser_pane_check browser_pane_check.cpp)
target_link_libraries(player_browser_pane_check PRIVATE lv6_toolbox lv6_test_support Qt6::Widgets GTest::gtest
  Threads::Threads)
target_include_directories(player_browser_pane_check PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
set_target_properties(player_browser_pane_check PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_test(NAME player_browser_pane_offscreen
  COMMAND $<TARGET_FILE:player_browser_pane_check> ${CMAKE_BINARY_DIR}/tests)
set_tests_properties(player_browser_pane_offscreen PROPERTIES TIMEOUT 120 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
add_test(NAME player_browser_pane_xvfb
  COMMAND sh -c "command -v xvfb-run >/dev/null 2>&1 || exit 77; exec xvfb-run -a -s '-screen 0 1024x768x24' \"$0\" \"$1\""
          $<TARGET_FILE:player_browser_pane_check> ${CMAKE_BINARY_DIR}/tests)
set_tests_properties(player_browser_pane_xvfb PROPERTIES
  SKIP_RETURN_CODE 77 TIMEOUT 120 ENVIRONMENT "QT_QPA_PLATFORM=xcb")
