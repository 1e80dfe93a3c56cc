# Finishes the site after the game is linked and its icons drawn:
#   cmake -DWEB=<source web/> -DSITE=<site folder> [-DBROTLI=<brotli>] -P site.cmake
# writes the page (with the sizes its progress bar counts), the manifest and a service worker
# whose cache is named after a hash of every other file, then .gz copies of the large files
# (and .br ones when brotli is given) for a server to send to browsers that take them.
foreach(v WEB SITE)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "site.cmake: ${v} is not set")
  endif()
endforeach()

# Writes only a changed file, so an unchanged build keeps its build name and its copies.
function(write_if_changed path content)
  if(EXISTS "${path}")
    file(READ "${path}" old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE "${path}" "${content}")
endfunction()

foreach(f cubefall.js cubefall.wasm drawer.js icon-192.png icon-512.png icon-maskable-512.png dejavusans.woff2
          dejavusans-bold.woff2)
  if(NOT EXISTS "${SITE}/${f}")
    message(FATAL_ERROR "site.cmake: ${SITE}/${f} is missing")
  endif()
endforeach()

file(SIZE "${SITE}/cubefall.js" js_bytes)
file(SIZE "${SITE}/cubefall.wasm" wasm_bytes)
file(READ "${WEB}/index.html" page)
string(REPLACE "@CUBEFALL_LOAD_BYTES@" "{ \"cubefall.js\": ${js_bytes}, \"cubefall.wasm\": ${wasm_bytes} }" page "${page}")
write_if_changed("${SITE}/index.html" "${page}")
# The manifest's screenshots are the game's own, as the browser test takes them (docs/).
foreach(shot menu play)
  file(COPY_FILE "${WEB}/../docs/web-${shot}.png" "${SITE}/screenshot-${shot}.png" ONLY_IF_DIFFERENT)
endforeach()
file(READ "${WEB}/manifest.webmanifest" manifest)
write_if_changed("${SITE}/manifest.webmanifest" "${manifest}")

# Everything the game needs offline; "./" is the page as the home screen opens it.
set(files index.html manifest.webmanifest cubefall.js cubefall.wasm drawer.js icon-192.png icon-512.png icon-maskable-512.png
          dejavusans.woff2 dejavusans-bold.woff2)
set(hashes "")
foreach(f ${files})
  file(SHA256 "${SITE}/${f}" h)
  string(APPEND hashes "${f} ${h}\n")
endforeach()
string(SHA256 build "${hashes}")
string(SUBSTRING "${build}" 0 16 build)
set(list "[\n  './'")
foreach(f ${files})
  string(APPEND list ",\n  './${f}'")
endforeach()
string(APPEND list "\n]")
file(READ "${WEB}/sw.js" worker)
string(REPLACE "@CUBEFALL_CACHE@" "cubefall-${build}" worker "${worker}")
string(REPLACE "@CUBEFALL_FILES@" "${list}" worker "${worker}")
write_if_changed("${SITE}/sw.js" "${worker}")
write_if_changed("${SITE}/build.txt" "cubefall-${build}\n")

# Precompressed copies of what is worth compressing (PNGs are compressed already).
find_program(GZIP gzip REQUIRED)
foreach(f index.html manifest.webmanifest sw.js cubefall.js cubefall.wasm drawer.js)
  set(src "${SITE}/${f}")
  if(NOT EXISTS "${src}.gz" OR "${src}" IS_NEWER_THAN "${src}.gz")
    execute_process(COMMAND "${GZIP}" -9 -n -c "${src}" OUTPUT_FILE "${src}.gz" RESULT_VARIABLE rc)
    if(rc)
      message(FATAL_ERROR "gzip ${src}: ${rc}")
    endif()
  endif()
  if(BROTLI)
    if(NOT EXISTS "${src}.br" OR "${src}" IS_NEWER_THAN "${src}.br")
      execute_process(COMMAND "${BROTLI}" -q 11 -f -o "${src}.br" "${src}" RESULT_VARIABLE rc)
      if(rc)
        message(FATAL_ERROR "brotli ${src}: ${rc}")
      endif()
    endif()
  else()
    file(REMOVE "${src}.br")  # an older build's copy would be served for the new file
  endif()
endforeach()
message(STATUS "site ${SITE}: build cubefall-${build}")
