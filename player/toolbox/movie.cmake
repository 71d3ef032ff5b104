# The movie facade's controller and the scripted movies tests play.
target_sources(lv6_toolbox PRIVATE
  fake_movies.cpp
  movie_controller.cpp
)
# Compiled on their own: their file-local helpers have short names.
set_source_files_properties(fake_movies.cpp movie.cpp movie_controller.cpp
  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
