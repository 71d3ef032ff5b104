# The host windows: the queue, paint, ports and waits without a window
# system.
kdx_add_test_suite(player_host_windows_tests
  SOURCES host_windows_test.cpp
  LIBS lv6_toolbox)

# The Qt backend in the offscreen platform (the one the program's own tests
# start it in) and in a real window system under a virtual X display (the
# latter skipped where xvfb-run is not installed). The pictures are left in
# the build's tests folder.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_executable(player_host_windows_check host_windows_check.cpp)
target_link_libraries(player_host_windows_check PRIVATE lv6_toolbox Qt6::Widgets GTest::gtest Threads::Threads)
target_include_directories(player_host_windows_check PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
set_target_properties(player_host_windows_check PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_test(NAME player_host_windows_offscreen
  COMMAND $<TARGET_FILE:player_host_windows_check> ${CMAKE_BINARY_DIR}/tests)
set_tests_properties(player_host_windows_offscreen PROPERTIES TIMEOUT 120 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
add_test(NAME player_host_windows_xvfb
  COMMAND sh -c "command -v xvfb-run >/dev/null 2>&1 || exit 77; exec xvfb-run -a -s '-screen 0 1024x768x24' \"$0\" \"$1\""
          $<TARGET_FILE:player_host_windows_check> ${CMAKE_BINARY_DIR}/tests)
set_tests_properties(player_host_windows_xvfb PROPERTIES
  SKIP_RETURN_CODE 77 TIMEOUT 120 ENVIRONMENT "QT_QPA_PLATFORM=xcb")
