# Dragging an object and the player window with a scripted mouse.
kdx_add_test_suite(player_drag_tests
  SOURCES
    object_drag_test.cpp
  LIBS lv6_runtime lv6_runtime_test_support lv6_scenario_writer)
