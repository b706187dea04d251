# The browser's build (./web): the console program's own sources compiled with
# emscripten into one page, build/web/mixdesk.html, that runs from file:// offline.
# emscripten's clang stores string literals in UTF-8 only: the Shift-JIS libraries are
# compiled from a copy of src/ whose narrow literals are written as the Shift-JIS bytes
# g++ would store (scripts/sjis-literals); the UTF-8 ones from src/ itself.
file(GLOB_RECURSE web_tree CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.h ${CMAKE_SOURCE_DIR}/src/*.cpp)
set(sjis_dir ${CMAKE_BINARY_DIR}/sjis-src)
set(web_sjis_sources ${services_sources} ${text_width_sources} ${flow_sources} ${layout_sources} ${roster_sources}
    ${seatchange_sources}
    src/app/front_end_run.cpp
    src/app/screen_chain.cpp
    src/frontends/frame.cpp
    src/frontends/glyphs.cpp
    src/frontends/page_keys.cpp
    src/frontends/scripted_front_end.cpp
    ${canvas_sources}
    src/programs/web_main.cpp)
set(web_sjis_outputs)
foreach(source ${web_sjis_sources})
  string(REGEX REPLACE "^src/" "${sjis_dir}/" output ${source})
  list(APPEND web_sjis_outputs ${output})
endforeach()
add_custom_command(
  OUTPUT ${web_sjis_outputs} ${CMAKE_BINARY_DIR}/sjis-src.stamp
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/sjis-literals ${CMAKE_SOURCE_DIR}/src ${sjis_dir}
          ${CMAKE_BINARY_DIR}/sjis-src.stamp
  DEPENDS ${web_tree} ${CMAKE_SOURCE_DIR}/scripts/sjis-literals
  COMMENT "Writing the Shift-JIS literals for emscripten"
  VERBATIM)

# The glyph table, made by the same tool as the window's, built for this machine.
set(MIXDESK_UNIFONT_HEX "/usr/share/unifont/unifont_jp.hex"
    CACHE FILEPATH "GNU Unifont Japanese hex font the glyph table is made from")
find_program(HOST_CXX NAMES g++ REQUIRED)
set(glyph_tool ${CMAKE_BINARY_DIR}/glyph_table_gen)
set(glyph_table_source ${CMAKE_BINARY_DIR}/generated/glyph_table.cpp)
add_custom_command(
  OUTPUT ${glyph_table_source}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND ${HOST_CXX} -std=c++20 -O1 -o ${glyph_tool} ${CMAKE_SOURCE_DIR}/tools/glyph_table_gen.cpp
  COMMAND ${glyph_tool} ${MIXDESK_UNIFONT_HEX} ${glyph_table_source}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/glyph_table_gen.cpp ${MIXDESK_UNIFONT_HEX}
  COMMENT "Generating the glyph table"
  VERBATIM)

# CP932 each way, asked of this machine's iconv (the browser's C library has no CP932).
set(cp932_table_source ${CMAKE_BINARY_DIR}/generated/cp932_table.cpp)
add_custom_command(
  OUTPUT ${cp932_table_source}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND ${HOST_CXX} -std=c++20 -O1 -o ${CMAKE_BINARY_DIR}/cp932_table_gen
          ${CMAKE_SOURCE_DIR}/tools/cp932_table_gen.cpp
  COMMAND ${CMAKE_BINARY_DIR}/cp932_table_gen ${cp932_table_source}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/cp932_table_gen.cpp
  COMMENT "Generating the CP932 table"
  VERBATIM)

# Headers only, taken from Debian's packages without the rest of /usr/include.
set(web_include ${CMAKE_BINARY_DIR}/include)
file(MAKE_DIRECTORY ${web_include})
foreach(dir nlohmann toml++)
  file(CREATE_LINK /usr/include/${dir} ${web_include}/${dir} SYMBOLIC)
endforeach()

# What emscripten 3.1.6's C++ library lacks (tools/web/compat).
include_directories(BEFORE ${CMAKE_SOURCE_DIR}/tools/web/compat)
set(web_flags -fexceptions)
add_library(web_utf8 STATIC ${journal_sources} ${rules_sources} src/cli/i18n.cpp
            src/cli/common_forms.cpp)
target_include_directories(web_utf8 PUBLIC ${CMAKE_SOURCE_DIR}/src PRIVATE ${web_include})
target_compile_options(web_utf8 PUBLIC ${web_flags})
target_compile_definitions(web_utf8 PRIVATE MIXDESK_LOCALE_DIR="/usr/share/locale")

add_executable(mixdesk_web ${web_sjis_outputs} ${glyph_table_source} ${cp932_table_source}
               ${CMAKE_SOURCE_DIR}/tools/web/iconv_shim.cpp)
target_include_directories(mixdesk_web BEFORE PRIVATE ${sjis_dir} ${web_include})
target_link_libraries(mixdesk_web PRIVATE web_utf8)
target_link_options(mixdesk_web PRIVATE -fexceptions -sASYNCIFY=1 -sSINGLE_FILE=1
  -sENVIRONMENT=web -sWASM_ASYNC_COMPILATION=0 -sALLOW_MEMORY_GROWTH=1 -lidbfs.js -sEXIT_RUNTIME=1
  "-sEXPORTED_RUNTIME_METHODS=['FS','UTF8ToString','callMain','ccall']"
  -sASYNCIFY_STACK_SIZE=65536)
# The class list: the page starts on it and calls main with the class folder chosen.
target_link_options(mixdesk_web PRIVATE -sINVOKE_RUN=0)
# The WebAssembly inside the script is compiled from its own bytes at once: compiled
# asynchronously, the script would first fetch it as a data: address, which the page's
# Content-Security-Policy (no connection at all) refuses, with an error on the console.
set_target_properties(mixdesk_web PROPERTIES OUTPUT_NAME mixdesk SUFFIX .js)

# The page: the shell with the program's script inside it, and the companions' script
# (tools/web/tools.js) when there is one; the same page with a service worker in
# school/ (index.html, sw.js) for a school's web server.
set(web_page ${CMAKE_BINARY_DIR}/mixdesk.html)
set(web_school ${CMAKE_BINARY_DIR}/school)
file(GLOB web_tools_script CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/web/tools.js)
add_custom_command(
  OUTPUT ${web_page} ${web_school}/index.html ${web_school}/sw.js
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tools/web/make_page.py
          ${CMAKE_SOURCE_DIR}/tools/web/shell.html $<TARGET_FILE:mixdesk_web> ${web_page}
          --tools ${CMAKE_SOURCE_DIR}/tools/web/tools.js --school ${web_school}
  DEPENDS mixdesk_web ${CMAKE_SOURCE_DIR}/tools/web/shell.html ${CMAKE_SOURCE_DIR}/tools/web/make_page.py
          ${web_tools_script}
  VERBATIM)
add_custom_target(web_page ALL DEPENDS ${web_page})

# ---- The companion commands in the page (the class list's import, the rules, history,
# verify, hand changes, the chart's seats and CSV), called by tools/web/tools.js through
# mixdesk_tools() while the console program is not running. UTF-8, compiled from src/.
# libcsv, and zlib, libzip and expat for Excel workbooks (cmake/web_workbook.cmake), are
# compiled from Debian's source packages (scripts/web-sources puts them there).
enable_language(C)
set(MIXDESK_WEB_SOURCES "${CMAKE_SOURCE_DIR}/build/web-sources"
    CACHE PATH "Where scripts/web-sources put the C libraries' sources")
if(NOT EXISTS ${MIXDESK_WEB_SOURCES}/libcsv/libcsv.c)
  message(FATAL_ERROR "No libcsv source in ${MIXDESK_WEB_SOURCES}: run scripts/web-sources "
                      "(scripts/setup --test runs it)")
endif()
add_library(web_csv STATIC ${MIXDESK_WEB_SOURCES}/libcsv/libcsv.c)
target_include_directories(web_csv PUBLIC ${MIXDESK_WEB_SOURCES}/libcsv)
target_compile_options(web_csv PRIVATE -w)
include(${CMAKE_SOURCE_DIR}/cmake/web_workbook.cmake)
file(CREATE_LINK /usr/include/CLI ${web_include}/CLI SYMBOLIC)
add_library(web_tools STATIC
  src/cli/command.cpp
  src/cli/terminal_text.cpp
  src/classlist/class_import.cpp
  src/classlist/csv_table.cpp
  src/classlist/file_output.cpp
  src/classlist/text_decoding.cpp
  src/classlist/workbook_table.cpp
  src/classlist/zip_library.cpp
  src/chart/chart_model.cpp
  src/chart/chart_source.cpp
  src/chart/chart_text.cpp
  src/chart/report_reader.cpp
  src/commands/hand_change_command.cpp
  src/commands/hand_changes.cpp
  src/commands/history.cpp
  src/commands/journal_command.cpp
  src/commands/page_tools.cpp
  src/commands/roster_command.cpp
  src/commands/rules_command.cpp
  src/commands/verify.cpp)
target_include_directories(web_tools PRIVATE ${web_include})
target_link_libraries(web_tools PUBLIC web_utf8 web_csv web_zip web_expat)
target_link_libraries(mixdesk_web PRIVATE web_tools)
target_sources(mixdesk_web PRIVATE ${CMAKE_SOURCE_DIR}/tools/web/gettext_shim.cpp)
# The C library's reasons (strerror) through the catalogue, as the desktop's are Japanese.
target_sources(mixdesk_web PRIVATE ${CMAKE_SOURCE_DIR}/tools/web/strerror_shim.cpp)
target_link_options(mixdesk_web PRIVATE -Wl,--wrap=strerror)
# The commands' messages in Japanese: the catalogue inside the page, where tr() looks.
set(web_catalogue ${CMAKE_BINARY_DIR}/locale/ja/LC_MESSAGES/mixdesk.mo)
find_program(MSGFMT msgfmt REQUIRED)
add_custom_command(
  OUTPUT ${web_catalogue}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/locale/ja/LC_MESSAGES
  COMMAND ${MSGFMT} --check -o ${web_catalogue} ${CMAKE_SOURCE_DIR}/po/ja.po
  DEPENDS ${CMAKE_SOURCE_DIR}/po/ja.po
  VERBATIM)
add_custom_target(web_catalogue DEPENDS ${web_catalogue})
add_dependencies(mixdesk_web web_catalogue)
target_link_options(mixdesk_web PRIVATE
  "SHELL:--embed-file ${web_catalogue}@/usr/share/locale/ja/LC_MESSAGES/mixdesk.mo")
set_property(TARGET mixdesk_web APPEND PROPERTY LINK_DEPENDS ${web_catalogue})
# ---- end of the companion commands in the page
