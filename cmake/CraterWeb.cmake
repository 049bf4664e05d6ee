# The browser build (Emscripten, WebGL2, html5 input): the engine, the planet and the game as
# for the desktop, with src/platform/web as the platform. Emscripten's ports cannot be fetched
# here, so header-only libraries come from the host's Debian packages, fonts are rasterised by
# stb_truetype, and the tables come compiled from the host's crater-tables (CRATER_HOST_TABLES).

set(CRATER_HOST_TABLES "" CACHE PATH "The host build's generated-assets folder (compiled tables)")
if(NOT IS_DIRECTORY "${CRATER_HOST_TABLES}/Pack/ExcelData")
  message(FATAL_ERROR "CRATER_HOST_TABLES must name the host build's generated-assets (run `make web`)")
endif()

# Debian's Python, which has python3-fonttools (another python3 may come first on PATH).
if(EXISTS /usr/bin/python3)
  set(Python3_EXECUTABLE /usr/bin/python3)
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# Only the host libraries' headers are wanted: the whole of /usr/include would shadow the sysroot's.
set(web_third_party ${CMAKE_BINARY_DIR}/third-party)
file(MAKE_DIRECTORY ${web_third_party})
foreach(pair "glm=/usr/include/glm" "nlohmann=/usr/include/nlohmann" "stb=/usr/include/stb"
             "utf8.h=/usr/include/utf8cpp/utf8.h" "utf8=/usr/include/utf8cpp/utf8")
  string(REPLACE "=" ";" parts ${pair})
  list(GET parts 0 name)
  list(GET parts 1 source)
  if(NOT EXISTS ${source})
    message(FATAL_ERROR "${source} is missing: run scripts/bootstrap")
  endif()
  file(CREATE_LINK ${source} ${web_third_party}/${name} SYMBOLIC)
endforeach()

# Clang's own warnings that GCC (the desktop's -Werror) does not have: box tests combine
# comparisons with & on purpose (no branches); views overload Open on purpose; LLVM 14 warns
# about the coroutine library it ships (compat/coroutine); EM_ASM's arguments are $0, $1...
set(web_quiet -Wno-bitwise-instead-of-logical -Wno-overloaded-virtual -Wno-deprecated-experimental-coroutine
  -Wno-dollar-in-identifier-extension)
add_compile_options(-pthread -fexceptions -msimd128 -msse -msse2)
add_link_options(-pthread -fexceptions)

function(crater_web_library target)
  cmake_parse_arguments(ARG "" "" "DIRS;EXCLUDE;LINK" ${ARGN})
  set(sources)
  foreach(dir ${ARG_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  foreach(pattern ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_include_directories(${target} SYSTEM PUBLIC ${web_third_party} ${CMAKE_SOURCE_DIR}/src/platform/web/compat)
  target_link_libraries(${target} PUBLIC ${ARG_LINK})
  crater_warnings(${target})
  target_compile_options(${target} PRIVATE ${web_quiet})
endfunction()

# FreeType has no build here: the stb_truetype face stands in behind the same Font.
crater_web_library(crater_engine DIRS engine EXCLUDE "/FreeTypeFace\\.cpp$")
target_compile_definitions(crater_engine PRIVATE
  CRATER_DEFAULT_ASSETS="/assets" CRATER_DEFAULT_GENERATED_ASSETS="/generated"
  CRATER_BUNDLED_FONT="/fonts/CraterCJK.otf" CRATER_FONT_STB)
# meshoptimizer's simplifier, compiled from Debian's source package (scripts/fetch-web-sources
# fetches it); without it the planet's render meshes are drawn unreduced.
set(CRATER_WEB_MESHOPTIMIZER "${CMAKE_SOURCE_DIR}/.cache/web-sources/meshoptimizer" CACHE PATH
  "The unpacked meshoptimizer source package the browser build compiles its simplifier from")
set(web_simplifier)
if(EXISTS "${CRATER_WEB_MESHOPTIMIZER}/src/simplifier.cpp" AND EXISTS "${CRATER_WEB_MESHOPTIMIZER}/src/meshoptimizer.h")
  add_library(meshoptimizer_simplifier STATIC "${CRATER_WEB_MESHOPTIMIZER}/src/simplifier.cpp")
  target_include_directories(meshoptimizer_simplifier SYSTEM PUBLIC "${CRATER_WEB_MESHOPTIMIZER}/src")
  set(web_simplifier meshoptimizer_simplifier)
  message(STATUS "The browser build reduces the planet's meshes with ${CRATER_WEB_MESHOPTIMIZER}")
else()
  message(NOTICE "No meshoptimizer source in ${CRATER_WEB_MESHOPTIMIZER} (scripts/bootstrap fetches it): "
    "the browser build draws the planet's full meshes")
endif()
crater_web_library(crater_voxel DIRS voxel LINK crater_engine ${web_simplifier})
# The CSV compiler runs on the host; the page only reads compiled tables.
crater_web_library(crater_game DIRS game tables weapons ui screens util sdk EXCLUDE "/tables/tool/"
  LINK crater_engine crater_voxel)
set(web_platform_sources
  ${CMAKE_SOURCE_DIR}/src/platform/DesktopActivity.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/SimulatedAdCover.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/JsonText.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/TouchTracker.cpp)
file(GLOB web_backend CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/web/*.cpp)
add_library(crater_platform STATIC ${web_platform_sources} ${web_backend})
target_link_libraries(crater_platform PUBLIC crater_engine)
crater_warnings(crater_platform)
target_compile_options(crater_platform PRIVATE ${web_quiet})

# The Chinese font cut to the glyphs of every string the game can show.
set(web_font ${CMAKE_BINARY_DIR}/fonts/CraterCJK.otf)
file(GLOB_RECURSE text_sources CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/data/tables/*.csv ${CMAKE_SOURCE_DIR}/assets/*
  ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h)
add_custom_command(
  OUTPUT ${web_font}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/subset-font.py --out ${web_font}
          --roots ${CMAKE_SOURCE_DIR}/data/tables ${CMAKE_SOURCE_DIR}/assets ${CMAKE_SOURCE_DIR}/src
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/subset-font.py ${text_sources}
  COMMENT "Cutting the Chinese font to the game's strings"
  VERBATIM)
add_custom_target(crater_web_font DEPENDS ${web_font})

add_executable(crater ${CMAKE_SOURCE_DIR}/app/crater-web/main.cpp ${CMAKE_SOURCE_DIR}/app/crater-web/WebGame.cpp
  ${CMAKE_SOURCE_DIR}/app/crater-web/PageProbe.cpp)
target_include_directories(crater PRIVATE ${CMAKE_SOURCE_DIR}/app)
set_target_properties(crater PROPERTIES OUTPUT_NAME index SUFFIX ".js")
target_link_libraries(crater PRIVATE crater_game crater_platform)
if(web_simplifier)
  target_compile_definitions(crater PRIVATE CRATER_WEB_SIMPLIFIER)
endif()
crater_warnings(crater)
target_compile_options(crater PRIVATE ${web_quiet})
add_dependencies(crater crater_web_font)
set(web_dir ${CMAKE_SOURCE_DIR}/src/platform/web)
target_link_options(crater PRIVATE
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=268435456 -sPTHREAD_POOL_SIZE=8
  -sEXPORTED_RUNTIME_METHODS=[ccall] -sENVIRONMENT=web,worker
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${CRATER_HOST_TABLES}@/generated"
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/fonts@/fonts")
# The packed files are read at link time: a changed one links the page again.
file(GLOB_RECURSE packed_assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
file(GLOB packed_tables CONFIGURE_DEPENDS ${CRATER_HOST_TABLES}/Pack/ExcelData/*)
set_property(TARGET crater APPEND PROPERTY LINK_DEPENDS ${web_font} ${packed_assets} ${packed_tables})

# The page itself (Emscripten's own page step needs an HTML minifier Debian lacks).
configure_file(${web_dir}/shell.html ${CMAKE_BINARY_DIR}/index.html COPYONLY)
