# Runs at install time: writes share/applications/tarnwick.desktop from its
# template, starting the application by its full path under the prefix given
# to `cmake --install`, so an installation outside PATH starts from the menu
# too. A path with blanks or quotes is quoted as desktop entries require.
set(TARNWICK_EXEC "${CMAKE_INSTALL_PREFIX}/bin/tarnwick")
if(TARNWICK_EXEC MATCHES "[ \t\"'\\\\$`]")
  string(REPLACE "\\" "\\\\\\\\" TARNWICK_EXEC "${TARNWICK_EXEC}")
  string(REPLACE "\"" "\\\\\"" TARNWICK_EXEC "${TARNWICK_EXEC}")
  string(REPLACE "$" "\\\\$" TARNWICK_EXEC "${TARNWICK_EXEC}")
  string(REPLACE "`" "\\\\`" TARNWICK_EXEC "${TARNWICK_EXEC}")
  set(TARNWICK_EXEC "\"${TARNWICK_EXEC}\"")
endif()
set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/tarnwick.desktop")
message(STATUS "Installing: ${entry}")
configure_file("${CMAKE_CURRENT_LIST_DIR}/tarnwick.desktop.in" "${entry}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
