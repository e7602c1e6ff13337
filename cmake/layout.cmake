# The installed tree: the program in PREFIX/games, its resources in a folder of their
# own under PREFIX/share/games. The program finds them relative to itself, so the
# path between the two folders is all it is told.
include(GNUInstallDirs)
set(NOUGHTS_INSTALL_PROGRAM_DIR games)
set(NOUGHTS_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/games/${PROJECT_NAME})
file(RELATIVE_PATH NOUGHTS_INSTALLED_RESOURCES /prefix/${NOUGHTS_INSTALL_PROGRAM_DIR}
     /prefix/${NOUGHTS_INSTALL_DATA_DIR})
