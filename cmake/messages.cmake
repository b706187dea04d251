# The message catalogue of the companion commands: po/ja.po compiled into
# locale/ja/LC_MESSAGES/mixdesk.mo beside the programs in the build tree (where
# tr() finds it) and installed into the system's locale folder. `make pot` writes
# po/mixdesk.pot from the messages marked with tr() in the sources.
find_program(MSGFMT msgfmt REQUIRED)
find_program(XGETTEXT xgettext)
set(catalogue ${CMAKE_BINARY_DIR}/locale/ja/LC_MESSAGES/mixdesk.mo)
add_custom_command(
  OUTPUT ${catalogue}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/locale/ja/LC_MESSAGES
  COMMAND ${MSGFMT} --check -o ${catalogue} ${CMAKE_SOURCE_DIR}/po/ja.po
  DEPENDS ${CMAKE_SOURCE_DIR}/po/ja.po
  VERBATIM)
add_custom_target(catalogue ALL DEPENDS ${catalogue})
install(FILES ${catalogue} DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/ja/LC_MESSAGES)
target_compile_definitions(mixdesk_cli PRIVATE
  MIXDESK_LOCALE_DIR="${CMAKE_INSTALL_FULL_LOCALEDIR}")
if(XGETTEXT)
  add_custom_target(pot
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/messages pot > ${CMAKE_SOURCE_DIR}/po/mixdesk.pot
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    VERBATIM)
endif()
