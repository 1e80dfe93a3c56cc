# The browser build (preset "web"): the game as WebAssembly with its page, in build/web/site.
#
# The game's code is compiled for speed (-O2) while the bundle is still linked small (MinSizeRel):
# -Os code made the page's start and every frame slower (Lighthouse's blocking time about half
# again as long) to save 31 KB of the 273 KB the module takes with brotli.
foreach(lang C CXX)
  string(REPLACE "-Os" "-O2" CMAKE_${lang}_FLAGS_MINSIZEREL "${CMAKE_${lang}_FLAGS_MINSIZEREL}")
endforeach()

# Debian's emscripten sees no host packages, so nlohmann/json comes in through a folder that
# holds only its headers (the host's /usr/include would shadow the WebAssembly C library).
set(CUBEFALL_JSON_INCLUDE "/usr/include" CACHE PATH "Folder that holds nlohmann/json.hpp")
set(CUBEFALL_JSON_SHIM "${CMAKE_BINARY_DIR}/json-include")
file(MAKE_DIRECTORY "${CUBEFALL_JSON_SHIM}")
file(CREATE_LINK "${CUBEFALL_JSON_INCLUDE}/nlohmann" "${CUBEFALL_JSON_SHIM}/nlohmann" SYMBOLIC)
add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE "${CUBEFALL_JSON_SHIM}")
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)

# Level data reading reports errors by exception: keep catching on, for the page's message.
add_compile_options(-sDISABLE_EXCEPTION_CATCHING=0)

set(CUBEFALL_SITE "${CMAKE_BINARY_DIR}/site")
file(GLOB WEB_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/platform/web/*.cpp ${CMAKE_SOURCE_DIR}/src/app/web/*.cpp)
# The start-up path every front end shares.
list(APPEND WEB_SOURCES ${CMAKE_SOURCE_DIR}/src/app/launch.cpp ${CMAKE_SOURCE_DIR}/src/app/paths.cpp)
# The sheet of every shape (?look), to hold the page's pictures against the desktop's.
list(APPEND WEB_SOURCES ${CMAKE_SOURCE_DIR}/src/app/look_sheet.cpp)
add_executable(cubefall_web ${WEB_SOURCES})
target_link_libraries(cubefall_web PRIVATE game cubefall_warnings)
target_compile_definitions(cubefall_web PRIVATE CUBEFALL_VERSION="${PROJECT_VERSION}")
set_target_properties(cubefall_web PROPERTIES
  OUTPUT_NAME cubefall SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${CUBEFALL_SITE}")

# The page side of the front end, one file per concern; the linker joins them into one library.
set(WEB_LIBRARY "")
foreach(part page input audio storage drawing hook)
  list(APPEND WEB_LIBRARY "${CMAKE_SOURCE_DIR}/web/js/${part}.js")
  target_link_options(cubefall_web PRIVATE "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/js/${part}.js")
endforeach()
target_link_options(cubefall_web PRIVATE
  -sDISABLE_EXCEPTION_CATCHING=0
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=33554432
  -sMALLOC=emmalloc
  -sEXPORTED_RUNTIME_METHODS=ccall
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free)
set_property(TARGET cubefall_web APPEND PROPERTY LINK_DEPENDS ${WEB_LIBRARY})

# Level data goes inside the bundle, under /data.
if(EXISTS "${CMAKE_SOURCE_DIR}/data")
  target_link_options(cubefall_web PRIVATE "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/data@/data")
  file(GLOB_RECURSE WEB_DATA CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/data/*")
  set_property(TARGET cubefall_web APPEND PROPERTY LINK_DEPENDS ${WEB_DATA})
endif()

# The web app's icons are the desktop's, drawn by a native cubefall_icons: the one named here
# (a desktop build's), or one this build makes for itself in host/.
set(CUBEFALL_ICON_TOOL "" CACHE FILEPATH "A native cubefall_icons for the web app's icons (empty: build one)")
set(web_icons "${CUBEFALL_SITE}/icon-192.png" "${CUBEFALL_SITE}/icon-512.png" "${CUBEFALL_SITE}/icon-maskable-512.png")
if(CUBEFALL_ICON_TOOL)
  set(icon_tool "${CUBEFALL_ICON_TOOL}")
  set(icon_tool_dep "${CUBEFALL_ICON_TOOL}")
else()
  include(ExternalProject)
  cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
  set(host "${CMAKE_BINARY_DIR}/host")
  ExternalProject_Add(host_icon_tool
    SOURCE_DIR "${CMAKE_SOURCE_DIR}" BINARY_DIR "${host}"
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DCUBEFALL_TESTS=OFF -DCUBEFALL_BENCH=OFF -DCUBEFALL_WERROR=OFF
    BUILD_COMMAND ${CMAKE_COMMAND} --build "${host}" --target cubefall_icons --parallel ${cores}
    BUILD_BYPRODUCTS "${host}/cubefall_icons"
    INSTALL_COMMAND "")
  set(icon_tool "${host}/cubefall_icons")
  set(icon_tool_dep host_icon_tool)
endif()
add_custom_command(OUTPUT ${web_icons}
  COMMAND "${icon_tool}" "${CUBEFALL_SITE}/icon-{N}.png" 192 512
  COMMAND "${icon_tool}" --maskable "${CUBEFALL_SITE}/icon-maskable-{N}.png" 512
  DEPENDS ${icon_tool_dep}
  COMMENT "Drawing the web app's icons")

# The page's font, shipped with it (phones have no DejaVu Sans): the two faces the game draws
# with, cut to the characters of its texts (about 20 KB each as WOFF2), and DejaVu's licence.
find_program(CUBEFALL_FONT_SUBSET pyftsubset REQUIRED)  # fonttools, python3-brotli (scripts/deps web)
set(web_fonts "")
foreach(face DejaVuSans DejaVuSans-Bold)
  find_file(CUBEFALL_FONT_${face} ${face}.ttf PATHS /usr/share/fonts PATH_SUFFIXES truetype/dejavu dejavu
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  string(TOLOWER "${face}" name)
  add_custom_command(OUTPUT "${CUBEFALL_SITE}/${name}.woff2"
    COMMAND "${CUBEFALL_FONT_SUBSET}" "${CUBEFALL_FONT_${face}}" --flavor=woff2 --layout-features=kern,liga
            --unicodes=U+0020-007E,U+00A0-00FF,U+2013-2014,U+2018-201D,U+2022,U+2026,U+2190-2193
            --output-file=${CUBEFALL_SITE}/${name}.woff2
    DEPENDS "${CUBEFALL_FONT_${face}}"
    COMMENT "Cutting ${face} for the page")
  list(APPEND web_fonts "${CUBEFALL_SITE}/${name}.woff2")
endforeach()
find_file(CUBEFALL_FONT_LICENCE copyright PATHS /usr/share/doc/fonts-dejavu-core NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_custom_command(OUTPUT "${CUBEFALL_SITE}/dejavu-licence.txt"
  COMMAND ${CMAKE_COMMAND} -E copy "${CUBEFALL_FONT_LICENCE}" "${CUBEFALL_SITE}/dejavu-licence.txt"
  DEPENDS "${CUBEFALL_FONT_LICENCE}")
list(APPEND web_fonts "${CUBEFALL_SITE}/dejavu-licence.txt")

# The drawer runs as a worker script of its own (or is loaded by the page where a canvas cannot
# be handed to a worker), so it stays a file beside the game's script.
add_custom_command(OUTPUT "${CUBEFALL_SITE}/drawer.js"
  COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/web/js/drawer.js" "${CUBEFALL_SITE}/drawer.js"
  DEPENDS "${CMAKE_SOURCE_DIR}/web/js/drawer.js")
list(APPEND web_fonts "${CUBEFALL_SITE}/drawer.js")

# The page, manifest, service worker and compressed copies; run after every build (cheap when
# nothing changed, and the worker's build name must follow the files).
find_program(CUBEFALL_BROTLI brotli)
if(NOT CUBEFALL_BROTLI)
  message(STATUS "brotli not found: the site gets .gz copies only (scripts/deps web installs it)")
endif()
add_custom_target(cubefall_site ALL
  COMMAND ${CMAKE_COMMAND} -DWEB=${CMAKE_SOURCE_DIR}/web -DSITE=${CUBEFALL_SITE}
          -DBROTLI=$<$<BOOL:${CUBEFALL_BROTLI}>:${CUBEFALL_BROTLI}> -P ${CMAKE_SOURCE_DIR}/web/site.cmake
  DEPENDS cubefall_web ${web_icons} ${web_fonts}
  VERBATIM)
