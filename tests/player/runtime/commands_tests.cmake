# Command execution: which commands an event runs, one command's checks and
# handler, loading another scenario, and the scenario's data folder.
kdx_add_test_suite(player_runtime_commands_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/command_execution_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/data_folder_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scenario_load_test.cpp
  LIBS lv6_runtime lv6_runtime_test_support)
