target_sources(lv6_script PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/string_expressions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/assignment.cpp
)
