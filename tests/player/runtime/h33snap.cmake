kdx_add_test_suite(player_undo_run_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/undo_run_test.cpp ${CMAKE_CURRENT_LIST_DIR}/run_fixture.cpp
  LIBS lv6_runtime lv6_runtime_test_support lv6_scenario_writer lv6_script)
