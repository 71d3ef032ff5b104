# The exported player interface: its entry points over the runtime, and a
# host outside the program that loads the shared library and plays a run.
kdx_add_test_suite(player_shell_interface_tests
  SOURCES player_interface_test.cpp
  LIBS lv6_shell lv6_runtime_test_support)
