# The runtime's copies and zoom, the scene offscreens and object regions.
kdx_add_test_suite(player_runtime_drawing_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/scene_copy_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scene_offscreens_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/object_regions_test.cpp
  LIBS lv6_runtime lv6_runtime_test_support)
