# The editing window layer over a recording frame: the scene window, the
# menus, the screen order, the scroll rectangles, the tabs and the fields.
kdx_add_test_suite(player_window_layer_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/window_layer_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scene_strip_test.cpp
  LIBS lv6_shell lv6_runtime_test_support)
target_compile_definitions(player_window_layer_tests PRIVATE
  LV6_MESSAGES_EN="${PROJECT_SOURCE_DIR}/player/data/Modules/Text/messages-en.txt")
