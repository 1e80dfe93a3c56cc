# Tests that run the real program: its command line, and (under Xvfb) its window.
if(CUBEFALL_SDL)
  add_test(NAME cli.bad_values_and_help
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/cli_test.sh $<TARGET_FILE:cubefall>)
  set_tests_properties(cli.bad_values_and_help PROPERTIES LABELS cli TIMEOUT 300)
  add_test(NAME cli.failed_writes_fail
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/outputs_test.sh $<TARGET_FILE:cubefall>)
  set_tests_properties(cli.failed_writes_fail PROPERTIES LABELS cli TIMEOUT 300)

  add_executable(cubefall_button_probe ${CMAKE_CURRENT_LIST_DIR}/button_probe.cpp)
  target_link_libraries(cubefall_button_probe PRIVATE game frontend_headless cubefall_warnings)
  add_test(NAME window.click_start_drag_and_close
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/window_test.sh $<TARGET_FILE:cubefall> $<TARGET_FILE:cubefall_button_probe>)
  set_tests_properties(window.click_start_drag_and_close PROPERTIES LABELS window TIMEOUT 300 SKIP_RETURN_CODE 77)
endif()
