kdx_add_test_suite(player_snapshot_files_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/snapshot_files_test.cpp
  LIBS lv6_model lv6_scenario_test_support)
