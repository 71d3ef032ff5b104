# The movie facade on the scripted source and the fake clock.
kdx_add_test_suite(player_movie_tests
  SOURCES
    movie_controller_test.cpp
    movie_sound_test.cpp
    movie_test.cpp
  LIBS lv6_toolbox lv6_test_support)

# The facade over the real decoder, on movies the tests encode.
kdx_add_test_suite(player_movie_encoded_tests
  SOURCES
    movie_encoded_test.cpp
  LIBS lv6_toolbox lv6_test_support lv6_movie_encoder)
