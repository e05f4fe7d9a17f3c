# Installation (`cmake --install`): the program in bin/, its desktop module in lib/fpsgame/, the
# content in share/fpsgame/. The program finds both from its own folder, so the prefix may be
# moved or packaged.
install(TARGETS fpsgame RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS fpsgame_desktop LIBRARY DESTINATION ${FPS_INSTALL_MODULE_DIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/content/ DESTINATION ${FPS_INSTALL_CONTENT_DIR})
# the sounds the bank made at build time, where the program looks beside its content
install(DIRECTORY ${FPS_SOUND_BANK_DIR}/ DESTINATION ${FPS_INSTALL_CONTENT_DIR}/audio/sounds
    FILES_MATCHING PATTERN "*.wav")

# A Debian package (`cpack -G DEB` in a build folder) installing under /usr; the libraries it
# needs are taken from the program by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fpsgame)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Mission-based first-person shooter, playable headless")
set(CPACK_PACKAGE_CONTACT "fpsgame maintainers <fpsgame@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
