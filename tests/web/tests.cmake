# The browser test: builds the web site itself, under this build's folder (so the normal build
# does not wait for it), and plays it in headless chromium. Label "browser".
if(TARGET cubefall_icons)
  set(browser_icon_tool "$<TARGET_FILE:cubefall_icons>")
else()
  set(browser_icon_tool "")
endif()
add_test(NAME browser.touch_play
         COMMAND bash "${CMAKE_SOURCE_DIR}/tests/web/run.sh" "${CMAKE_BINARY_DIR}" "${browser_icon_tool}")
set_tests_properties(browser.touch_play PROPERTIES LABELS browser TIMEOUT 900 RUN_SERIAL FALSE)

# The web front end's input bookkeeping has no browser code: it is tested natively.
add_executable(cubefall_web_input_tests
  ${CMAKE_SOURCE_DIR}/tests/web/pointer_input_test.cpp ${CMAKE_SOURCE_DIR}/src/platform/web/pointer_input.cpp)
target_link_libraries(cubefall_web_input_tests PRIVATE engine GTest::gtest GTest::gtest_main cubefall_warnings)
gtest_discover_tests(cubefall_web_input_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)

# The site's server, on a small site of its own: which copy for which Accept-Encoding.
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/test-tmp")
add_test(NAME web.site_server COMMAND python3 "${CMAKE_SOURCE_DIR}/tests/web/serve_test.py")
set_tests_properties(web.site_server PROPERTIES LABELS package ENVIRONMENT "CUBEFALL_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp")
