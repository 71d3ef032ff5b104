# The skinned scroll bars: their table, geometry, cells and press loops on
# a scripted mouse and the fake clock.
kdx_add_test_suite(player_scrollers_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/scrollers_test.cpp
  LIBS lv6_shell)

# The debug window drawn into an offscreen standing for its port.
kdx_add_test_suite(player_debug_window_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/debug_window_test.cpp
  LIBS lv6_shell lv6_runtime_test_support)
