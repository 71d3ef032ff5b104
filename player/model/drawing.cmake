# Offscreens and the blit, picture files, the interface drawing
# primitives with their resources, and the media handlers by kind.
target_sources(lv6_model PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/blit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/interface_drawing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/media_kinds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/interface_resources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/interface_sounds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/offscreens.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/skin_controls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_measure.cpp
)
