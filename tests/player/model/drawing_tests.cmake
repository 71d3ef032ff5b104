# Offscreens, the blit, picture files and the interface drawing primitives.
kdx_add_test_suite(player_drawing_tests NO_UNITY
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/blit_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/interface_drawing_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/skin_controls_test.cpp
  LIBS lv6_model lv6_test_support)
target_compile_definitions(player_drawing_tests PRIVATE LV6_RUNTIME_DIR="${KDX_RUNTIME_DIR}")
