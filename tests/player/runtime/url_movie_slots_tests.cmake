# Streamed movie slots opened by address from a loopback server.
kdx_add_test_suite(player_url_movie_slots_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/url_movie_slots_test.cpp
  LIBS lv6_runtime lv6_runtime_test_support lv6_movie_encoder)
