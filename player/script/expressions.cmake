target_sources(lv6_script PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/script_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/variables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/expressions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/functions.cpp
)
