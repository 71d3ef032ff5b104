# The movie slots and controllers, on the scripted movies.
kdx_add_test_suite(player_movie_slots_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/movie_slots_test.cpp
  LIBS lv6_runtime lv6_runtime_test_support)
