# Fuzz targets (libFuzzer, so clang only): the store file, the save record, the settings, the
# level data, the sweep's documents and the command line. Label "fuzz": each runs for a bounded
# time from its seed corpus, keeping what it finds in the build tree. A crash found becomes a
# case in the unit tests.
if(CUBEFALL_FUZZ)
  set(CUBEFALL_FUZZ_SECONDS 20 CACHE STRING "How long each fuzz target runs under ctest")
  foreach(name store_file save_record settings level_data sweep_document command_line)
    add_executable(fuzz_${name} ${CMAKE_CURRENT_LIST_DIR}/${name}_fuzz.cpp)
    target_link_libraries(fuzz_${name} PRIVATE game sim cubefall_warnings)
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_compile_definitions(fuzz_${name} PRIVATE CUBEFALL_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data")
    set(found ${CMAKE_BINARY_DIR}/fuzz-corpus/${name})
    add_test(NAME fuzz.${name}
             COMMAND sh -c "mkdir -p '${found}' && exec '$<TARGET_FILE:fuzz_${name}>' -max_total_time=${CUBEFALL_FUZZ_SECONDS} -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 '${found}' '${CMAKE_CURRENT_LIST_DIR}/corpus/${name}'")
    set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 300)
  endforeach()
endif()
