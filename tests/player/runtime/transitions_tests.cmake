# Screen and object transitions on the fake clock, the window read back
# between frames.
kdx_add_test_suite(player_transitions_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/transitions_test.cpp
  LIBS lv6_runtime lv6_runtime_test_support lv6_scenario_writer)
