kdx_add_test_suite(player_runtime_timers_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/screen_timers_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sliders_test.cpp
  LIBS lv6_runtime lv6_runtime_test_support)
