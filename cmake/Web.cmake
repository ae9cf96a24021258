# The browser build (emcmake cmake): the same modules as the desktop, linked against the
# libraries tools/build-web-deps.sh built from Debian's sources into BW_WEB_PREFIX. The
# imported targets below carry the desktop build's names, so the module list in
# CMakeLists.txt is the same for both. Nothing here asks emscripten for a port: every port
# would be downloaded at build time.
#
# One tree holds two kinds of program, compiled from the same objects:
#   the page     brackwold.js/.wasm/.data and the shell files, at the top of the build folder
#   node/        unit tests and the headless game, run under node with the real file system
set(BW_WEB_PREFIX "" CACHE PATH "Library prefix printed by tools/build-web-deps.sh")
if(NOT BW_WEB_PREFIX OR NOT EXISTS "${BW_WEB_PREFIX}/.complete")
  message(FATAL_ERROR "BW_WEB_PREFIX='${BW_WEB_PREFIX}' is not a finished library prefix; "
                      "run tools/build-web-deps.sh and pass the folder it prints")
endif()
set(BW_BENCH OFF CACHE BOOL "" FORCE)
# Optimised for size: the page's wasm is downloaded on phones' connections (-O3 gives a
# wasm about 15% larger).
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-Oz -DNDEBUG")

# Exceptions are the wasm proposal's: smaller and faster than emulating them in JS, and every
# browser that has WebGL2 on phones has them. The libraries in the prefix use the same model.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB)

set(P ${BW_WEB_PREFIX})
function(bw_web_lib name)
  cmake_parse_arguments(A "" "" "INCLUDES;LIBS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  # SYSTEM keeps the libraries' own warnings out of the -Werror build.
  set_target_properties(${name} PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${A_INCLUDES}"
                                            INTERFACE_INCLUDE_DIRECTORIES "${A_INCLUDES}"
                                            INTERFACE_LINK_LIBRARIES "${A_LIBS}")
endfunction()
bw_web_lib(PkgConfig::SDL2 INCLUDES ${P}/include/SDL2 LIBS ${P}/lib/libSDL2.a)
bw_web_lib(PkgConfig::BULLET INCLUDES ${P}/include/bullet
           LIBS ${P}/lib/libBulletCollision.a ${P}/lib/libLinearMath.a)
bw_web_lib(SQLite::SQLite3 INCLUDES ${P}/include LIBS ${P}/lib/libsqlite3.a)
bw_web_lib(nlohmann_json::nlohmann_json INCLUDES ${P}/include)
bw_web_lib(GTest::gtest INCLUDES ${P}/include LIBS ${P}/lib/libgtest.a)
bw_web_lib(GTest::gtest_main INCLUDES ${P}/include LIBS ${P}/lib/libgtest_main.a GTest::gtest)
# OpenGL ES 3 comes with emscripten (WebGL2); the renderer's GL header picks it on the web.
bw_web_lib(PkgConfig::EPOXY INCLUDES ${P}/include)
# No threads on the web (see docs/architecture.md): nothing to link.
bw_web_lib(Threads::Threads)

# SDL 2.26's audio calls two JS helpers this emcc adds only on request. The '$' in their
# names does not survive make or ninja, so they travel in a response file.
file(WRITE ${CMAKE_BINARY_DIR}/web-link.rsp
     "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[\"$autoResumeAudioContext\",\"$dynCall\"]\n")
set(BW_WEB_RSP "@${CMAKE_BINARY_DIR}/web-link.rsp")

# Programs run under node: real files, the runtime exits with main's status. They never make a
# GL context, but the renderer's WebGL2-only calls (glBlitFramebuffer) must still resolve.
set(BW_WEB_NODE_LINK -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node -sMAX_WEBGL_VERSION=2 ${BW_WEB_RSP}
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/cmake/web-node-pre.js")
# The node loader would otherwise fetch() its .wasm by file path.
set(CMAKE_CROSSCOMPILING_EMULATOR "node;--no-experimental-fetch" CACHE STRING "" FORCE)

# Called from the end of CMakeLists.txt once every target exists.
function(bw_web_finish)
  # Unit tests: under node/, with the node link flags.
  get_property(all_targets DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${all_targets})
    if(t MATCHES "^bw_tests_")
      set_target_properties(${t} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/node)
      target_link_options(${t} PRIVATE ${BW_WEB_NODE_LINK})
    endif()
  endforeach()

  # The headless game for the scenarios, reading assets and scenario files from disk.
  add_executable(brackwold_node src/app/main.cpp)
  target_link_libraries(brackwold_node PRIVATE bw_app)
  set_target_properties(brackwold_node PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/node)
  target_link_options(brackwold_node PRIVATE ${BW_WEB_NODE_LINK})

  # The page: WebGL2 only, saves on IndexedDB, the assets packed into brackwold.data, which the
  # page's shell downloads before the program starts. The fonts in
  # the pack are the shipped ones cut down to the characters the game draws
  # (tools/subset-web-fonts.sh; FontTest proves they draw the same): the whole fonts would be
  # three quarters of the pack, downloaded, checked and read before the first frame.
  # A second -Oz pass over the linked page finds what the first one's folding opened up
  # (about 17 KB raw, 3 KB after gzip); the node programs are not downloaded and skip it.
  # The runtime would switch on every WebGL extension the browser offers when the context is
  # made, about a millisecond each in software WebGL (35 ms before the first frame); the game
  # draws with WebGL2's core alone, so none is switched on.
  target_link_options(brackwold PRIVATE -sBINARYEN_EXTRA_PASSES=-Oz
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
    -lidbfs.js -sENVIRONMENT=web
    "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/assets/fonts/*.ttf"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/src/app/web/fonts@/assets/fonts"
    ${BW_WEB_RSP})
  # Rebuild the pack when an asset changes.
  file(GLOB_RECURSE packed CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/* ${CMAKE_SOURCE_DIR}/src/app/web/fonts/*)
  set_property(TARGET brackwold APPEND PROPERTY LINK_DEPENDS ${packed})
  # The scenario files, for a scripted run named in the page address, are a pack of their own
  # (brackwold-scenarios.data and its loader brackwold-scenarios.js), which the page loads only
  # for such a run: they are two thirds of the files and of the bytes a player would otherwise
  # download and unpack before the first frame.
  file(GLOB_RECURSE scenario_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/scenarios/*)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/brackwold-scenarios.data ${CMAKE_BINARY_DIR}/brackwold-scenarios.js
    COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager
            brackwold-scenarios.data --preload ${CMAKE_SOURCE_DIR}/tests/scenarios@/tests/scenarios
            --js-output=brackwold-scenarios.js --no-node
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    DEPENDS ${scenario_files}
    COMMENT "Packing the scenario files for scripted runs in the page")
  add_custom_target(web_scenario_pack DEPENDS ${CMAKE_BINARY_DIR}/brackwold-scenarios.data)
  add_dependencies(brackwold web_scenario_pack)
  foreach(f index.html shell.js shell.css)
    if(EXISTS ${CMAKE_SOURCE_DIR}/src/app/web/${f})
      configure_file(${CMAKE_SOURCE_DIR}/src/app/web/${f} ${CMAKE_BINARY_DIR}/${f} COPYONLY)
    endif()
  endforeach()
endfunction()
