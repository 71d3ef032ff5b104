# Tests of the in-memory scenario: stream, decoder, record lists.
kdx_add_test_suite(player_scenario_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/layers_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/memory_stream_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/motion_paths_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/object_records_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/packed_block_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/record_lists_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scenario_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screens_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_styles_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/variables_strings_test.cpp
  LIBS lv6_model lv6_scenario_test_support)

# The packed, plain and XML scenario readers, the undo snapshots, the
# command, media and script lists, and the media handlers by kind.
kdx_add_test_suite(player_scenario_reader_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/command_records_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/command_types_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/media_kinds_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/media_records_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/packed_reader_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plain_reader_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/record_batch_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/script_records_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/snapshot_files_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xml_import_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/xml_reader_test.cpp
  LIBS lv6_model lv6_scenario_test_support)
