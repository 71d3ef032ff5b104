# The motion commands: what each one writes into the target's instance and
# posts, on scenarios read from written packed files.
kdx_add_test_suite(player_motion_commands_tests
  SOURCES
    motion_commands_test.cpp
  LIBS lv6_runtime lv6_runtime_test_support lv6_scenario_writer)
