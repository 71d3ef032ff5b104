# The movie facade's controller and the scripted movies tests play.
target_sources(lv6_toolbox PRIVATE
  fake_movies.cpp
)
