# The player program's entry: its command line, document sources, media
# gate and whole runs on model windows.
kdx_add_test_suite(player_shell_entry_tests
  SOURCES program_entry_test.cpp
  LIBS lv6_shell lv6_runtime_test_support)
