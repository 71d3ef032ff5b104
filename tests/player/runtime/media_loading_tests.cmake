# Which file a media plays from, and its still content: plain and packed
# pictures, a movie's first frame.
kdx_add_test_suite(player_media_loading_tests NO_UNITY
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/media_loading_test.cpp
  LIBS lv6_runtime lv6_runtime_test_support lv6_packed_picture_writer lv6_movie_encoder)
