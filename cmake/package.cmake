# The Debian package (cpack -G DEB in a Release build): the programs, the manual pages,
# the desktop entry with its icon and the launcher, the message catalogue; the
# libraries it needs come from the binaries (shlibdeps), plus the charts' font.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mixdesk)
set(CPACK_PACKAGE_VENDOR "mixdesk developers")
set(CPACK_PACKAGE_CONTACT "mixdesk developers <mixdesk@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "seat change by lot for a class, on a PC-98 style screen")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "mixdesk changes the seats of a class by lot in front of the class: students
 who want a front seat draw first, then everyone gets a random open seat,
 revealed one by one after a drawing animation on a PC-98 style screen (80x25
 Japanese text in colours) in a window or a terminal. Every seat change is
 kept in a report and a journal that anyone can replay, and printed as a
 seating chart.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libzip4 and libxlsxwriter4: opened by name when an Excel class list is read or an Excel
# chart made, so shlibdeps does not see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-ipaexfont-gothic, libzip4 (>= 1.7.3), libxlsxwriter4 (>= 1.1.4)")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "zenity, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.org/mixdesk")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# Directories as Debian wants them: root's, 0755.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Debian's documentation files: the copyright and the changelog, compressed as Debian
# compresses them (gzip -9n, so the package is the same at every build).
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/mixdesk)
install(FILES ${CMAKE_SOURCE_DIR}/doc/copyright DESTINATION ${doc_dir})
set(changelog_gz ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${changelog_gz}
  COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/doc/changelog > ${changelog_gz}
  DEPENDS ${CMAKE_SOURCE_DIR}/doc/changelog
  VERBATIM)
add_custom_target(package_docs ALL DEPENDS ${changelog_gz})
install(FILES ${changelog_gz} DESTINATION ${doc_dir})

include(CPack)
