# The in-memory scenario: the memory stream and packed-block decoder, the
# record lists and the seams to the subsystems built on the model.
target_sources(lv6_model PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/memory_stream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/packed_block.cpp
)
