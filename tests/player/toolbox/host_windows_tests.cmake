# The host windows: the queue, paint, ports and waits without a window
# system.
kdx_add_test_suite(player_host_windows_tests
  SOURCES host_windows_test.cpp
  LIBS lv6_toolbox)
