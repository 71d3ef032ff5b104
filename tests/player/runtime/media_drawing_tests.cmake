# The drawers of objects by media kind, over pictures the tests paint
# straight into loaded-media slots, read back from the scene offscreen.
kdx_add_test_suite(player_media_drawing_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/media_drawers_test.cpp
  LIBS lv6_runtime lv6_runtime_test_support)
