# The web build's two programs. The runner as before (ragdoll-arena.js) runs under node on the
# machine's own files: `node --no-experimental-fetch ragdoll-arena.js --headless ...`. The page's
# module (site/ragdoll-arena.js, .wasm, .data) runs the windowed game in a canvas, beside the
# page's own files from app/web.
set(RA_WEB_SITE "${CMAKE_SOURCE_DIR}/build-web/site" CACHE PATH "Where the page is put together")

target_link_options(ragdoll-arena PRIVATE
  -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)

file(GLOB_RECURSE RA_ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
add_executable(ragdoll-arena-page ${CMAKE_SOURCE_DIR}/app/WebMain.cpp)
target_link_libraries(ragdoll-arena-page PRIVATE app_core engine_render SDL2::SDL2)
set_target_properties(ragdoll-arena-page PROPERTIES
  OUTPUT_NAME ragdoll-arena RUNTIME_OUTPUT_DIRECTORY ${RA_WEB_SITE} LINK_DEPENDS "${RA_ASSET_FILES}")
target_link_options(ragdoll-arena-page PRIVATE
  -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_FUNCTIONS=_main,_ra_web_pause,_ra_web_resume,_ra_web_state
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,FS
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  # SDL's audio resumes its context on the first gesture with these.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=['$autoResumeAudioContext','$dynCall']"
  --preload-file ${CMAKE_SOURCE_DIR}/assets@/assets)

# The page's files beside the module; the service worker's cache is named after what it serves, so
# a new build replaces the old one on the player's phone.
file(GLOB RA_PAGE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/web/* ${CMAKE_SOURCE_DIR}/app/web/*/*)
add_custom_target(web-page-files ALL
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/app/web -DSITE=${RA_WEB_SITE}
          -P ${CMAKE_SOURCE_DIR}/cmake/PutPageTogether.cmake
  DEPENDS ragdoll-arena-page ${RA_PAGE_FILES}
  VERBATIM)
