# scripts/sweep gives the aggregate of `cubefall simulate --seeds`, on this machine directly and
# through GNU parallel's own login ":" (this machine, no ssh). Label "sweep".
add_test(NAME sweep.same_aggregate
         COMMAND bash "${CMAKE_SOURCE_DIR}/tests/sweep/run.sh" "$<TARGET_FILE:cubefall>" "${CMAKE_SOURCE_DIR}"
                 "${CMAKE_BINARY_DIR}/test-tmp/sweep")
set_tests_properties(sweep.same_aggregate PROPERTIES LABELS sweep TIMEOUT 300)
