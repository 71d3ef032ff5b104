# Data handlers against the loopback web server and local files.
kdx_add_test_suite(player_data_handler_tests
  SOURCES data_handler_test.cpp
  LIBS lv6_toolbox lv6_test_support)
