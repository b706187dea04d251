# The console's glyph table, generated at build time from GNU Unifont (Japanese) by a
# small tool built first; the generated source joins the window's library, so the
# program itself reads no font file.
set(MIXDESK_UNIFONT_HEX "/usr/share/unifont/unifont_jp.hex"
    CACHE FILEPATH "GNU Unifont Japanese hex font the glyph table is made from")
if(NOT EXISTS "${MIXDESK_UNIFONT_HEX}")
  message(FATAL_ERROR "GNU Unifont not found at ${MIXDESK_UNIFONT_HEX} "
                      "(Debian package unifont; or set MIXDESK_UNIFONT_HEX)")
endif()

add_executable(glyph_table_gen ${CMAKE_SOURCE_DIR}/tools/glyph_table_gen.cpp)
set(glyph_table_source ${CMAKE_CURRENT_BINARY_DIR}/generated/glyph_table.cpp)
add_custom_command(
  OUTPUT ${glyph_table_source}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated
  COMMAND glyph_table_gen ${MIXDESK_UNIFONT_HEX} ${glyph_table_source}
  DEPENDS glyph_table_gen ${MIXDESK_UNIFONT_HEX}
  COMMENT "Generating the glyph table from ${MIXDESK_UNIFONT_HEX}"
  VERBATIM)
