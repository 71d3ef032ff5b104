# The skinned scroll bars: their table, geometry, cells and press loops on
# a scripted mouse and the fake clock.
kdx_add_test_suite(player_scrollers_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/scrollers_test.cpp
  LIBS lv6_shell)
