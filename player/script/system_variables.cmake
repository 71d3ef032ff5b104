# System variables and object and media properties.
target_sources(lv6_script PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/properties.cpp
  ${CMAKE_CURRENT_LIST_DIR}/system_variables.cpp)
