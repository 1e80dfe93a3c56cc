# What a player installs: the install tree and the Debian package, each run from a copy that
# knows nothing of this build. Label "package".
if(CUBEFALL_SDL)
  add_test(NAME package.install_tree_moved
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/install_test.sh "${CMAKE_BINARY_DIR}")
  add_test(NAME package.debian_package
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/deb_test.sh "${CMAKE_BINARY_DIR}" "${PROJECT_VERSION}" "${CMAKE_BUILD_TYPE}")
  # Both install from this build, and every install (cpack's too) rewrites its
  # install_manifest.txt, which the uninstall step reads: run them one at a time.
  set_tests_properties(package.install_tree_moved package.debian_package PROPERTIES LABELS package TIMEOUT 600
                       RESOURCE_LOCK cubefall_install_manifest)
endif()
