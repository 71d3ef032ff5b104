kdx_add_test_suite(player_dial_tests
  SOURCES
    dials_test.cpp
  LIBS
    lv6_runtime
    lv6_runtime_test_support
)
