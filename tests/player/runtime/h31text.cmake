# The runtime's rich-edit text controls over text objects.
kdx_add_test_suite(player_text_controls_runtime_tests
  SOURCES text_controls_test.cpp
  LIBS lv6_runtime lv6_runtime_test_support lv6_scenario_writer)
