# installed tree (filled below)
