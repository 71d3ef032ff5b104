# Text objects rendered and drawn from written scenarios, read back as pixels.
kdx_add_test_suite(player_text_objects_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/text_objects_test.cpp
  LIBS lv6_runtime lv6_runtime_test_support)
