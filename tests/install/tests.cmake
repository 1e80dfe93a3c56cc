# What a player installs: the install tree and the Debian package, each run from a copy that
# knows nothing of this build. Label "package".
if(CUBEFALL_SDL)
  add_test(NAME package.install_tree_moved
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/install_test.sh "${CMAKE_BINARY_DIR}")
  if(CUBEFALL_SANITIZE)
    set(build_kind sanitized)
  else()
    set(build_kind plain)
  endif()
  add_test(NAME package.debian_package
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/deb_test.sh "${CMAKE_BINARY_DIR}" "${PROJECT_VERSION}" "${CMAKE_BUILD_TYPE}"
                   ${build_kind})
  # Both install from this build, and every install (cpack's too) rewrites its
  # install_manifest.txt, which the uninstall step reads: run them one at a time.
  set_tests_properties(package.install_tree_moved package.debian_package PROPERTIES LABELS package TIMEOUT 600
                       RESOURCE_LOCK cubefall_install_manifest)
endif()

# The README's set-up on a clean Debian 12 root: most of an hour and many downloads, so it runs
# only with CUBEFALL_CLEAN_ROOT=1 (ctest -L debian) and is skipped otherwise.
add_test(NAME debian.clean_root_setup
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/clean_debian_test.sh "${CMAKE_SOURCE_DIR}" "${CMAKE_BINARY_DIR}")
set_tests_properties(debian.clean_root_setup PROPERTIES LABELS debian TIMEOUT 5400 SKIP_RETURN_CODE 77)
