# The audio path: sound files as movies, the mixer's levels and the note
# synthesizer, on the null sink and the fake clock.
kdx_add_test_suite(player_audio_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/audio_test.cpp
  LIBS lv6_toolbox lv6_test_support lv6_movie_encoder)
