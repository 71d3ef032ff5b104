# Whole runs in the headless host through the player's entry points.
kdx_add_test_suite(player_runtime_play_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/play_test.cpp
  LIBS lv6_runtime lv6_runtime_test_support)
