# The real program among hostile files and folders: FIFOs, links, devices and odd documents in
# the places it reads and writes. Each case must end in time, with the code and message it
# should, and leave the files around it as they were.
if(CUBEFALL_SDL)
  add_test(NAME cli.hostile_files
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/hostile_files.sh $<TARGET_FILE:cubefall> ${CMAKE_SOURCE_DIR}/tests/data)
  set_tests_properties(cli.hostile_files PROPERTIES LABELS cli TIMEOUT 300)
endif()
