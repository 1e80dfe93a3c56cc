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

install(TARGETS cubefall RUNTIME DESTINATION bin)
install(DIRECTORY "${CMAKE_SOURCE_DIR}/data/" DESTINATION share/games/cubefall)
install(FILES "${CMAKE_SOURCE_DIR}/packaging/cubefall.desktop" DESTINATION share/applications)
install(DIRECTORY "${CUBEFALL_ICON_DIR}" DESTINATION share/icons)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cubefall)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "portrait arcade shooter: shoot the falling cubes")
set(CPACK_PACKAGE_DESCRIPTION "Your ship sits low on the screen, follows your mouse or finger sideways
and fires on its own. Waves of coloured cubes come down, each showing the lifes it has left;
shoot them before they reach you, or slip between them. Upgrades along the way, a boss every
ninth wave, and coins for permanent upgrades between levels.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # cubefall_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "cubefall developers <cubefall@example.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# Libraries the program links come from dpkg-shlibdeps; the font is found at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fontconfig, fonts-dejavu-core")
include(CPack)
