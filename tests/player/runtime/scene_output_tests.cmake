# The commands that copy and restyle objects, open addresses, save
# pictures of the window and make movies ready.
kdx_add_test_suite(player_scene_output_tests
  SOURCES scene_output_commands_test.cpp
  LIBS lv6_runtime lv6_runtime_test_support lv6_scenario_writer)
