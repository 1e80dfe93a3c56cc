# The contact step against Box2D. Box2D serves this benchmark only; without it the program
# still measures the project's step (and a peer build), and says that Box2D was skipped.
find_package(box2d CONFIG QUIET)
add_executable(contacts_vs_box2d bench/contacts_vs_box2d.cpp)
target_link_libraries(contacts_vs_box2d PRIVATE game cubefall_warnings)
if(box2d_FOUND)
  target_link_libraries(contacts_vs_box2d PRIVATE box2d::box2d)
  target_compile_definitions(contacts_vs_box2d PRIVATE CONTACTS_WITH_BOX2D=1)
else()
  find_package(PkgConfig QUIET)
  if(PkgConfig_FOUND)
    pkg_check_modules(BOX2D QUIET IMPORTED_TARGET box2d)
  endif()
  if(BOX2D_FOUND)
    target_link_libraries(contacts_vs_box2d PRIVATE PkgConfig::BOX2D)
    target_compile_definitions(contacts_vs_box2d PRIVATE CONTACTS_WITH_BOX2D=1)
  else()
    message(STATUS "Box2D not found (Debian: libbox2d-dev): contacts_vs_box2d skips the Box2D comparison")
  endif()
endif()

# A peer: the same benchmark built against another source tree's engine (for instance an older
# checkout with a release build), run by `contacts_vs_box2d --peer` in the same session.
set(CUBEFALL_BENCH_PEER "" CACHE PATH "Source tree with build/release/libengine.a to measure beside this one")
if(CUBEFALL_BENCH_PEER)
  add_executable(contacts_vs_box2d_peer bench/contacts_vs_box2d.cpp)
  target_include_directories(contacts_vs_box2d_peer PRIVATE ${CUBEFALL_BENCH_PEER}/src)
  target_link_libraries(contacts_vs_box2d_peer PRIVATE ${CUBEFALL_BENCH_PEER}/build/release/libengine.a
                        nlohmann_json::nlohmann_json)
endif()
