# Opening, composing and repainting screens, and the navigation commands.
kdx_add_test_suite(player_runtime_screens_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/navigation_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screen_opening_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screens_fixture.cpp
  LIBS lv6_runtime lv6_runtime_test_support)
