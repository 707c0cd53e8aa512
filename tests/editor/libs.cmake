set(libs kestrova_game)
