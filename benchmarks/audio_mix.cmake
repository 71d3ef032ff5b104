# Eight 44.1 kHz stereo voices for 60 s of sound with volumes and balances
# set, as a fraction of real time: the mixing alone, then with the decoding
# of eight sound files the tests' writer makes in the run, then eight notes
# of the synthesizer.
add_executable(bench-audio-mix ${CMAKE_CURRENT_LIST_DIR}/audio_mix.cpp)
target_include_directories(bench-audio-mix PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(bench-audio-mix PRIVATE lv6_toolbox lv6_movie_encoder)
set_target_properties(bench-audio-mix PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/benchmarks)
