# The event queue, the idle turn and the input bodies.
kdx_add_test_suite(player_runtime_queue_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/event_queue_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/input_events_test.cpp
  LIBS lv6_runtime lv6_runtime_test_support)
