# Printing the player window, on the PDF printers of the tests.
kdx_add_test_suite(player_screen_printing_tests
  SOURCES screen_printing_test.cpp
  LIBS lv6_runtime lv6_runtime_test_support lv6_scenario_writer)
