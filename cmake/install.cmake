# `cmake --install` lays out the desktop game's tree: the program in PREFIX/games,
# its resources in PREFIX/share/games/noughts, a menu entry, icons in the hicolor
# theme, AppStream metadata and a manual page in section 6.
set(NOUGHTS_APP_ID org.kestrel.noughts)
set(install_files ${PROJECT_SOURCE_DIR}/hosts/desktop/install)
set(NOUGHTS_DATA_PATH ${CMAKE_INSTALL_PREFIX}/${NOUGHTS_INSTALL_DATA_DIR})

install(TARGETS noughts RUNTIME DESTINATION ${NOUGHTS_INSTALL_PROGRAM_DIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/ DESTINATION ${NOUGHTS_INSTALL_DATA_DIR}
        PATTERN README.md EXCLUDE)
install(FILES ${NOUGHTS_DENSITY_FILES} DESTINATION ${NOUGHTS_INSTALL_DATA_DIR})

# The menu entry starts the program where it was installed, whatever the prefix
# given at install time.
configure_file(${install_files}/${NOUGHTS_APP_ID}.desktop.in ${PROJECT_BINARY_DIR}/install/desktop.in COPYONLY)
install(CODE "
  set(NOUGHTS_EXEC \"\${CMAKE_INSTALL_PREFIX}/${NOUGHTS_INSTALL_PROGRAM_DIR}/noughts\")
  configure_file(\"${PROJECT_BINARY_DIR}/install/desktop.in\"
                 \"${PROJECT_BINARY_DIR}/install/${NOUGHTS_APP_ID}.desktop\" @ONLY)")
install(FILES ${PROJECT_BINARY_DIR}/install/${NOUGHTS_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

configure_file(${install_files}/${NOUGHTS_APP_ID}.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/install/${NOUGHTS_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/install/${NOUGHTS_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

foreach(size 16 24 32 48 64 128 256 512)
  install(FILES ${install_files}/icons/${size}.png RENAME ${NOUGHTS_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/hosts/web/site/icons/icon.svg RENAME ${NOUGHTS_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The manual page, compressed as man expects it (-n: no name or time stamp inside). It
# names --java-classpath only where the program has the Java VM host built in.
set(NOUGHTS_MAN_JAVA_SYNOPSIS "")
set(NOUGHTS_MAN_JAVA_OPTION "")
if(NOUGHTS_JVM)
  set(NOUGHTS_MAN_JAVA_SYNOPSIS ".RB [ \\-\\-java\\-classpath\n.IR DIR ]\n")
  string(CONCAT NOUGHTS_MAN_JAVA_OPTION ".TP\n.BI \\-\\-java\\-classpath \" DIR\"\n"
         "For\n.BR replay :\nstarts an embedded Java VM (the installed JDK's, JAVA_HOME first) "
         "with DIR on its class path, so that the game's calls to its Java activity reach the\n"
         "classes compiled there. Without it every such call finds nothing and does nothing.\n")
endif()
configure_file(${install_files}/noughts.6.in ${PROJECT_BINARY_DIR}/install/noughts.6 @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/install/noughts.6.gz
  COMMAND gzip -9n -c ${PROJECT_BINARY_DIR}/install/noughts.6 > ${PROJECT_BINARY_DIR}/install/noughts.6.gz
  DEPENDS ${PROJECT_BINARY_DIR}/install/noughts.6
  COMMENT "The manual page")
add_custom_target(noughts_manual ALL DEPENDS ${PROJECT_BINARY_DIR}/install/noughts.6.gz)
install(FILES ${PROJECT_BINARY_DIR}/install/noughts.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
