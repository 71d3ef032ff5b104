# The process layer's real backend, with programs the tests write and a
# stand-in opener and printing program first on PATH.
kdx_add_test_suite(player_processes_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/processes_test.cpp
  LIBS lv6_toolbox lv6_test_support)
