# The printer service and its PDF printers.
kdx_add_test_suite(player_printing_tests
  SOURCES printing_test.cpp
  LIBS lv6_toolbox lv6_test_support)
