# The effect renderer: description files read and frames composed.
kdx_add_test_suite(player_video_effects_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/video_effects_test.cpp
  LIBS lv6_toolbox lv6_test_support lv6_scenario_writer)
