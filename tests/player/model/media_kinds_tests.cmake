# The media handlers by kind: kinds of file types, natural sizes, drawing
# and previews, placeholders, the in-use test and file sizes.
kdx_add_test_suite(player_media_kinds_tests NO_UNITY
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/media_kinds_test.cpp
  LIBS lv6_model lv6_scenario_test_support)
