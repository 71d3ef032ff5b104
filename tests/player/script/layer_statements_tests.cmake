# The statements that stack objects against each other, add and move
# layers, link children, read origins and set alpha, strips, rotation
# centres and vertices.
kdx_add_test_suite(player_layer_statements_tests
  SOURCES layer_statements_test.cpp
  LIBS lv6_script lv6_runtime_test_support)
