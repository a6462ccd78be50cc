# The Debian package, made by CPack (`scripts/package` runs it on a release
# build): everything `cmake --install` puts under /usr, plus the manual page
# and the documents a Debian package carries. Its dependencies are computed
# from the binaries by dpkg-shlibdeps, not written by hand.

# The manual page and the change log are installed compressed, as Debian
# wants them; gzip -n keeps the bytes free of time stamps.
set(TARNWICK_MAN_PAGE ${CMAKE_CURRENT_BINARY_DIR}/tarnwick.1.gz)
set(TARNWICK_CHANGELOG ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${TARNWICK_MAN_PAGE}
  COMMAND gzip -9 -n -c ${CMAKE_CURRENT_LIST_DIR}/tarnwick.1 > ${TARNWICK_MAN_PAGE}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/tarnwick.1 VERBATIM)
add_custom_command(OUTPUT ${TARNWICK_CHANGELOG}
  COMMAND gzip -9 -n -c ${CMAKE_CURRENT_LIST_DIR}/changelog > ${TARNWICK_CHANGELOG}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog VERBATIM)
add_custom_target(package_documents ALL DEPENDS ${TARNWICK_MAN_PAGE} ${TARNWICK_CHANGELOG})

install(FILES ${TARNWICK_MAN_PAGE} DESTINATION share/man/man1)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${TARNWICK_CHANGELOG} DESTINATION share/doc/tarnwick)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarnwick)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tarnwick developers")
set(CPACK_PACKAGE_CONTACT "The Tarnwick developers <maintainers@tarnwick.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "utility for RootsMagic family tree databases")
# CPack puts the summary first and indents each line of the description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Tarnwick opens a RootsMagic tree (an SQLite file ending in .rmtree, .rm8
or .rmgc) and shows every table with its records. It edits, adds and deletes
records, exports a table to tab-delimited text or XML, imports delimited
files, checks the tree's links with 47 referential-integrity checks and
repairs two known faults in census facts.

Its command line verifies, checks and exports trees from scripts, with no
display. The package includes Tarnwick's own RMNOCASE collation module.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The install step runs with the final prefix, so the desktop entry names
# /usr/bin/tarnwick rather than CPack's staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
