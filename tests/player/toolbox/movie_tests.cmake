# The movie facade on the scripted source and the fake clock.
kdx_add_test_suite(player_movie_tests
  SOURCES
    movie_controller_test.cpp
    movie_test.cpp
  LIBS lv6_toolbox lv6_test_support)
