# Showing, hiding and drawing objects, the loaded media and the drawing of
# pictures.
kdx_add_test_suite(player_runtime_display_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/media_drawing_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/object_display_test.cpp
  LIBS lv6_runtime lv6_runtime_test_support)
