# Tests that run the real program: its command line, and (under Xvfb) its window.
if(CUBEFALL_SDL)
  add_test(NAME cli.bad_values_and_help
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/cli_test.sh $<TARGET_FILE:cubefall>)
  set_tests_properties(cli.bad_values_and_help PROPERTIES LABELS cli TIMEOUT 300)
endif()
