# The object instances: lists, button look, screen builds and releases,
# run-start states, stacking moves.
kdx_add_test_suite(player_runtime_instances_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/object_instance_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screen_instances_test.cpp
  LIBS lv6_runtime lv6_runtime_test_support)
