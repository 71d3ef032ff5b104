# The player's host windows and message loop over model windows.
kdx_add_test_suite(player_shell_host_tests
  SOURCES player_host_test.cpp
  LIBS lv6_shell lv6_runtime_test_support)
