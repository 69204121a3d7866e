# The libraries of the web build, from the prefix scripts/web/build-deps.sh makes (Debian's sources
# built with emscripten), under the names the native build finds them by. Linked by full path:
# emcc would fetch its own ports for -lSDL2 and the like.
set(RA_WEB_PREFIX "${CMAKE_SOURCE_DIR}/build-web/deps/prefix" CACHE PATH "The web build's libraries")
set(_inc "${RA_WEB_PREFIX}/include")
set(_lib "${RA_WEB_PREFIX}/lib")
foreach(_file libSDL2.a libSDL2_mixer.a libBulletDynamics.a libBulletCollision.a libLinearMath.a libsqlite3.a)
  if(NOT EXISTS "${_lib}/${_file}")
    message(FATAL_ERROR "${_lib}/${_file} is missing: run scripts/web/build-deps.sh")
  endif()
endforeach()

function(ra_web_library name)
  cmake_parse_arguments(ARG "" "" "FILES;INCLUDES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}"
                                           INTERFACE_LINK_LIBRARIES "${ARG_FILES}")
endfunction()

ra_web_library(nlohmann_json::nlohmann_json INCLUDES ${_inc})
ra_web_library(glm::glm INCLUDES ${_inc})
ra_web_library(CLI11::CLI11 INCLUDES ${_inc})
ra_web_library(SQLite::SQLite3 INCLUDES ${_inc} FILES ${_lib}/libsqlite3.a)
# The tree includes both <SDL2/SDL.h> and <SDL.h>, as SDL's own pkg-config allows.
ra_web_library(SDL2::SDL2 INCLUDES ${_inc} ${_inc}/SDL2 FILES ${_lib}/libSDL2.a)
ra_web_library(PkgConfig::SDL2_MIXER INCLUDES ${_inc}/SDL2 FILES ${_lib}/libSDL2_mixer.a ${_lib}/libSDL2.a)
set(BULLET_INCLUDE_DIRS ${_inc}/bullet)
set(BULLET_LIBRARIES ${_lib}/libBulletDynamics.a ${_lib}/libBulletCollision.a ${_lib}/libLinearMath.a)
set(RA_STB_INCLUDE ${_inc}/stb)

# CMake knows no whole-archive linking for emscripten; wasm-ld takes the usual flags.
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
