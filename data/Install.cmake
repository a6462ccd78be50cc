# What `cmake --install BUILD --prefix PREFIX` puts where:
#   PREFIX/bin/tarnwick                                    the application
#   PREFIX/lib/tarnwick/rmnocase.so                        the RMNOCASE module, chosen once in Preferences
#   PREFIX/share/tarnwick/Sample.rmtree                    the sample tree
#   PREFIX/share/applications/tarnwick.desktop             the desktop menu entry
#   PREFIX/share/icons/hicolor/scalable/apps/tarnwick.svg  its icon
#   PREFIX/share/mime/packages/tarnwick.xml                the file type of .rmtree, .rm8 and .rmgc trees
# The module lives in a folder of Tarnwick's own: it is a plug-in of the
# application, not a library for other programs.

install(TARGETS tarnwick RUNTIME DESTINATION bin)
install(TARGETS rmnocase LIBRARY DESTINATION lib/tarnwick)
# The sample as made, never the build folder's copy after the user's repairs.
install(FILES ${TARNWICK_PRISTINE_SAMPLE_TREE} DESTINATION share/tarnwick)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/tarnwick.svg DESTINATION share/icons/hicolor/scalable/apps)
# The file type the desktop entry opens: a file manager opens a tree with
# Tarnwick once the system's file-type database is updated (the package's
# installation does that).
install(FILES ${CMAKE_CURRENT_LIST_DIR}/tarnwick-mime.xml DESTINATION share/mime/packages RENAME tarnwick.xml)

# The desktop entry is written at install time (see InstallDesktopEntry.cmake).
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/InstallDesktopEntry.cmake)
