# The web build (emcmake cmake -S . -B build-web; see scripts/web.sh): the game compiled to
# WebAssembly with the web backend instead of the SDL one and the library-free PNG codec
# instead of libpng. It writes the site into build-web/site/: meowclimb.{js,wasm,data} and
# the files of web/. The assets come from a native build of the asset generator
# (MC_WEB_ASSETS, its assets folder): all of it is preloaded but the music, which the page
# delivers after the first frame.
set(MC_WEB_ASSETS "" CACHE PATH "The assets folder a native build of the asset generator made")
option(MC_WEB_PRELOAD_SOUNDS "Preload the short sounds as WAV (off when the page delivers every sound)" ON)
if(NOT MC_WEB_ASSETS OR NOT EXISTS "${MC_WEB_ASSETS}/sprites.txt")
  message(FATAL_ERROR "MC_WEB_ASSETS must name a generated assets folder (scripts/web.sh builds one)")
endif()

set(MC_WEB_SITE ${CMAKE_BINARY_DIR}/site)

file(GLOB_RECURSE MC_WEB_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp)
list(FILTER MC_WEB_SOURCES EXCLUDE REGEX "/src/main\\.cpp$")
list(FILTER MC_WEB_SOURCES EXCLUDE REGEX "/src/platform/sdl/")
# The desktop's HTTP client (cpp-httplib) has no place in the browser.
list(FILTER MC_WEB_SOURCES EXCLUDE REGEX "/src/platform/net/")
# libpng's and the program starter's; png_io_web.cpp and desktop_url_launcher_web.cpp stand in.
list(FILTER MC_WEB_SOURCES EXCLUDE REGEX "/src/platform/(png_io|desktop_url_launcher)\\.cpp$")

add_executable(meowclimb ${MC_WEB_SOURCES})
target_include_directories(meowclimb PRIVATE ${CMAKE_SOURCE_DIR}/src)
set_target_properties(meowclimb PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${MC_WEB_SITE} SUFFIX ".js")
# The renderer blends four pixels at a time with WebAssembly's 128-bit SIMD (every current
# browser: Chrome 91, Firefox 89, Safari 16.4 on).
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/platform/draw.cpp PROPERTIES COMPILE_OPTIONS -msimd128)

# Everything the generator makes is preloaded but the music, which is far larger than all
# the rest together (and every sound when the page delivers them all).
if(MC_WEB_PRELOAD_SOUNDS)
  set(MC_WEB_LEFT_OUT "*/sounds/snd_music_*")
else()
  set(MC_WEB_LEFT_OUT "*/sounds/*")
endif()

set(MC_WEB_LIBRARY ${CMAKE_SOURCE_DIR}/src/platform/web/web_library.js)
# SHELL: keeps the repeated options (CMake would merge them).
target_link_options(meowclimb PRIVATE
  "SHELL:--js-library ${MC_WEB_LIBRARY}"
  -lidbfs.js
  "SHELL:--preload-file ${MC_WEB_ASSETS}@/assets"
  "SHELL:--exclude-file ${MC_WEB_LEFT_OUT}"
  "SHELL:--exclude-file */.stamp"
  # The pre-decoded atlas is 8.5 MB against 1.2 MB of PNG strips: a first visit fetches the
  # strips and the codec decodes them.
  "SHELL:--exclude-file */sprites.atlas"
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString,stringToUTF8,lengthBytesUTF8,FS)
# The asset generator's stamp: new assets are packed again even when no code changed.
set_property(TARGET meowclimb APPEND PROPERTY LINK_DEPENDS ${MC_WEB_LIBRARY} ${MC_WEB_ASSETS}/.stamp)

# The page's own files beside the game.
add_custom_command(TARGET meowclimb POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/web ${MC_WEB_SITE}
  COMMENT "Copying web/ into the site")
