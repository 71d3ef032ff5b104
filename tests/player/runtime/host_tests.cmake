# The headless test host.
kdx_add_test_suite(player_runtime_host_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/headless_host_test.cpp
  LIBS lv6_runtime lv6_runtime_test_support)
