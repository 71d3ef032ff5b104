target_sources(lv6_script PRIVATE ${CMAKE_CURRENT_LIST_DIR}/conditions.cpp)
