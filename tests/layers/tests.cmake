# The layer map, kept by the build: the source tree's includes, and the check itself on a tree
# with a bad include planted.
add_test(NAME layers.includes_keep_to_the_map
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/check_layers.sh ${CMAKE_SOURCE_DIR}/src)
add_test(NAME layers.a_planted_bad_include_fails
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/planted_test.sh ${CMAKE_CURRENT_LIST_DIR}/check_layers.sh ${CMAKE_SOURCE_DIR}/src)
set_tests_properties(layers.includes_keep_to_the_map layers.a_planted_bad_include_fails PROPERTIES LABELS layers)
