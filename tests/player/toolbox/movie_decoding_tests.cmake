# The movie decoder on files encoded at test time, the mixer and the null
# sink.
kdx_add_test_suite(player_movie_decoding_tests
  SOURCES
    movie_decoding_test.cpp
    audio_mixer_test.cpp
  LIBS lv6_toolbox lv6_test_support lv6_movie_encoder)
