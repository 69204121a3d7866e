# The web build's two programs. The runner as before (ragdoll-arena.js) runs under node on the
# machine's own files: `node --no-experimental-fetch ragdoll-arena.js --headless ...`. The page's
# module (site/ragdoll-arena.js, .wasm, .data) runs the windowed game in a canvas, beside the
# page's own files from app/web.
# Inside the build tree, so the module is linked to a relative path: emcc writes the path of the data
# file into the module's loader, and no path of this machine belongs in what a browser runs.
set(RA_WEB_SITE "${CMAKE_BINARY_DIR}/site")

target_link_options(ragdoll-arena PRIVATE
  -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)

file(GLOB_RECURSE RA_ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
add_executable(ragdoll-arena-page ${CMAKE_SOURCE_DIR}/app/WebMain.cpp)
target_link_libraries(ragdoll-arena-page PRIVATE app_core engine_render SDL2::SDL2)
set_target_properties(ragdoll-arena-page PROPERTIES
  OUTPUT_NAME ragdoll-arena RUNTIME_OUTPUT_DIRECTORY ${RA_WEB_SITE} LINK_DEPENDS "${RA_ASSET_FILES}")
target_link_options(ragdoll-arena-page PRIVATE
  -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_FUNCTIONS=_main,_ra_web_pause,_ra_web_resume,_ra_web_state,_ra_web_canvas_point
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,FS
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  # SDL's audio resumes its context on the first gesture with these (a file: their names start
  # with a dollar, which no quoting carries through CMake, ninja and the shell alike).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/WebLibraryFunctions.json
  --preload-file ${CMAKE_SOURCE_DIR}/assets@/assets)

# The page's files beside the module; the service worker's cache is named after what it serves, so
# a new build replaces the old one on the player's phone.
file(GLOB RA_PAGE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/web/* ${CMAKE_SOURCE_DIR}/app/web/*/*)
add_custom_target(web-page-files ALL
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/app/web -DSITE=${RA_WEB_SITE}
          -P ${CMAKE_SOURCE_DIR}/cmake/PutPageTogether.cmake
  DEPENDS ragdoll-arena-page ${RA_PAGE_FILES}
  VERBATIM)

# Benchmarks of the web build, with their baselines: the store's writes between frames (node, on
# the in-memory file system the page uses) and a bare triangle page beside the game's page.
add_executable(store-commit-bench EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/web/StoreCommitBench.cpp)
target_link_libraries(store-commit-bench PRIVATE ra_all)
target_link_options(store-commit-bench PRIVATE -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1)
add_executable(triangle-page EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/web/TrianglePage.cpp)
target_link_libraries(triangle-page PRIVATE SDL2::SDL2)
set_target_properties(triangle-page PROPERTIES OUTPUT_NAME triangle RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench-site)
configure_file(${CMAKE_SOURCE_DIR}/bench/web/triangle.html ${CMAKE_BINARY_DIR}/bench-site/index.html COPYONLY)
target_link_options(triangle-page PRIVATE -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sEXPORTED_FUNCTIONS=_main,_bench_frames -sEXPORTED_RUNTIME_METHODS=ccall)
