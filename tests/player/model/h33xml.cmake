# The XML reader and the XML scenario import.
kdx_add_test_suite(player_xml_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/xml_import_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xml_reader_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/record_batch_test.cpp
  LIBS lv6_model lv6_scenario_test_support)
