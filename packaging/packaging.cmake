# What a player gets: the icons drawn by the game, the install layout and the Debian package.
#
#   cmake --install build/release --prefix P     P/bin/cubefall, P/share/games/cubefall (level data),
#                                                P/share/applications, P/share/icons/hicolor
#   (cd build/release && cpack -G DEB)           cubefall_<version>_<arch>.deb
#
# The program finds its data as ../share/games/cubefall beside bin/, so "bin" and "share" are
# fixed here rather than taken from GNUInstallDirs. The data never goes to share/cubefall: under
# the prefix ~/.local that is the save folder, and deleting the saves must not delete the game.

set(CUBEFALL_ICON_SIZES 16 24 32 48 64 128 256 512)
set(CUBEFALL_ICON_DIR "${CMAKE_BINARY_DIR}/icons/hicolor")
add_executable(cubefall_icons src/app/icons/make_icons.cpp)
target_link_libraries(cubefall_icons PRIVATE app_support frontend_sdl cubefall_warnings)
set(icon_files)
foreach(n ${CUBEFALL_ICON_SIZES})
  list(APPEND icon_files "${CUBEFALL_ICON_DIR}/${n}x${n}/apps/cubefall.png")
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND cubefall_icons "${CUBEFALL_ICON_DIR}/{N}x{N}/apps/cubefall.png" ${CUBEFALL_ICON_SIZES}
  DEPENDS cubefall_icons
  COMMENT "Drawing the game's icons")
add_custom_target(icons ALL DEPENDS ${icon_files})

# Who the package names as its maintainer: Debian's own DEBFULLNAME and DEBEMAIL when set, else
# a placeholder that says so (and a warning when packaging).
set(maintainer "cubefall developers <cubefall@example.invalid>")
if(DEFINED ENV{DEBFULLNAME} AND DEFINED ENV{DEBEMAIL})
  set(maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
endif()
set(CUBEFALL_MAINTAINER "${maintainer}" CACHE STRING "Maintainer of the Debian package: \"Name <address>\"")
# The AppStream id: reverse DNS of a domain the publisher holds.
set(CUBEFALL_APP_ID "org.cubefall.cubefall" CACHE STRING "AppStream component id of the game")

# What a Debian system wants beside the program: a changelog and a manual page, compressed as
# its tools do (gzip -9n, so the bytes do not depend on the time), and the copyright file.
set(pkgdir "${CMAKE_BINARY_DIR}/packaging")
configure_file(packaging/changelog.in "${pkgdir}/changelog" @ONLY)
configure_file(packaging/cubefall.metainfo.xml "${pkgdir}/${CUBEFALL_APP_ID}.metainfo.xml" @ONLY)
find_program(GZIP_PROGRAM gzip REQUIRED)
# The page's option lists come from the tables the program reads its command line with.
add_executable(cubefall_man_page packaging/man_page.cpp)
target_link_libraries(cubefall_man_page PRIVATE app_support sim cubefall_warnings)
add_custom_command(OUTPUT "${pkgdir}/cubefall.6"
  COMMAND cubefall_man_page "${CMAKE_SOURCE_DIR}/packaging/cubefall.6.in" "${pkgdir}/cubefall.6"
  DEPENDS cubefall_man_page packaging/cubefall.6.in
  COMMENT "Writing the manual page")
add_custom_command(OUTPUT "${pkgdir}/changelog.gz" "${pkgdir}/cubefall.6.gz"
  COMMAND "${GZIP_PROGRAM}" -9n -c "${pkgdir}/changelog" > "${pkgdir}/changelog.gz"
  COMMAND "${GZIP_PROGRAM}" -9n -c "${pkgdir}/cubefall.6" > "${pkgdir}/cubefall.6.gz"
  DEPENDS "${pkgdir}/changelog" "${pkgdir}/cubefall.6"
  COMMENT "Compressing the changelog and the manual page")
add_custom_target(package_docs ALL DEPENDS "${pkgdir}/changelog.gz" "${pkgdir}/cubefall.6.gz")

install(TARGETS cubefall RUNTIME DESTINATION bin)
install(DIRECTORY "${CMAKE_SOURCE_DIR}/data/" DESTINATION share/games/cubefall)
install(FILES "${CMAKE_SOURCE_DIR}/packaging/cubefall.desktop" DESTINATION share/applications)
install(DIRECTORY "${CUBEFALL_ICON_DIR}" DESTINATION share/icons)
install(FILES "${pkgdir}/cubefall.6.gz" DESTINATION share/man/man6)
install(FILES "${pkgdir}/changelog.gz" "${CMAKE_SOURCE_DIR}/packaging/copyright" DESTINATION share/doc/cubefall)
install(FILES "${pkgdir}/${CUBEFALL_APP_ID}.metainfo.xml" DESTINATION share/metainfo)

# Removes what the last install put down (its install_manifest.txt), then the folders it left
# empty; folders that hold anything else stay.
add_custom_target(uninstall
  COMMAND "${CMAKE_COMMAND}" -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
          -P "${CMAKE_SOURCE_DIR}/packaging/uninstall.cmake"
  COMMENT "Removing the installed files")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cubefall)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "portrait arcade shooter: shoot the falling cubes")
set(CPACK_PACKAGE_DESCRIPTION "Your ship sits low on the screen, follows your mouse or finger
sideways and fires on its own. Waves of coloured cubes come down, each
showing the lifes it has left; shoot them before they reach you, or
slip between them. Upgrades along the way, a boss every ninth wave,
and coins for permanent upgrades between levels.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # cubefall_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CUBEFALL_MAINTAINER}")
if(CUBEFALL_MAINTAINER MATCHES "example\\.invalid")
  message(STATUS "The Debian package names a placeholder maintainer; set CUBEFALL_MAINTAINER "
                 "(or DEBFULLNAME and DEBEMAIL) to yours")
endif()
# The Debian layout, made in the package's tree only: the game in /usr/games (a plain install
# keeps bin/, which is on a user's PATH), no .comment section, lintian told of a false finding.
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_SOURCE_DIR}/packaging/deb_tree.cmake")
find_program(OBJCOPY_PROGRAM objcopy)
set(CPACK_CUBEFALL_OBJCOPY "${OBJCOPY_PROGRAM}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# Libraries the program links come from dpkg-shlibdeps; the font is found at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fontconfig, fonts-dejavu-core")
include(CPack)
