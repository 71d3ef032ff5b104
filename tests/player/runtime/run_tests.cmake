# Runs: their start and stop, the records a run adds taken away again, and
# a whole run in the headless host.
kdx_add_test_suite(player_runtime_run_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/run_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/run_control_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/run_records_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/run_host_test.cpp
  LIBS lv6_runtime lv6_runtime_test_support)
