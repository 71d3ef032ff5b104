# Object motion: straight, path and pulse steps on the fake clock, point
# tables, collisions and child objects.
kdx_add_test_suite(player_motion_tests
  SOURCES
    object_motion_test.cpp
  LIBS lv6_runtime lv6_runtime_test_support)
