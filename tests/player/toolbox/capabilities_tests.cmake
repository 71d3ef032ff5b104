kdx_add_test_suite(player_capabilities_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/capabilities_test.cpp
  LIBS lv6_toolbox lv6_test_support)
