# The media handlers by kind.
target_sources(lv6_model PRIVATE ${CMAKE_CURRENT_LIST_DIR}/media_kinds.cpp)
