# The printer service and its PDF printers.
kdx_add_test_suite(player_printing_tests
  SOURCES printing_test.cpp
  LIBS lv6_toolbox lv6_test_support)

# The system's print dialog in a real window, under a virtual X display
# (skipped where xvfb-run is not installed) and in the offscreen platform.
# The pictures are left in the build's tests/screenshots/player folder.
find_package(Qt6 REQUIRED COMPONENTS Widgets PrintSupport)
add_executable(player_printing_check printing_check.cpp)
target_link_libraries(player_printing_check PRIVATE lv6_toolbox lv6_test_support Qt6::Widgets Qt6::PrintSupport
  GTest::gtest Threads::Threads)
target_include_directories(player_printing_check PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
set_target_properties(player_printing_check PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_test(NAME player_printing_offscreen
  COMMAND $<TARGET_FILE:player_printing_check> ${CMAKE_BINARY_DIR}/tests/screenshots/player/offscreen)
set_tests_properties(player_printing_offscreen PROPERTIES TIMEOUT 120 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
add_test(NAME player_printing_xvfb
  COMMAND sh -c "command -v xvfb-run >/dev/null 2>&1 || exit 77; exec xvfb-run -a -s '-screen 0 1024x768x24' \"$0\" \"$1\""
          $<TARGET_FILE:player_printing_check> ${CMAKE_BINARY_DIR}/tests/screenshots/player)
set_tests_properties(player_printing_xvfb PROPERTIES
  SKIP_RETURN_CODE 77 TIMEOUT 120 ENVIRONMENT "QT_QPA_PLATFORM=xcb")
