# The engine archives the game and the 2D renderer read their assets from,
# packed from the folders beside this file.
brx_pack_archive(brx_archive_fonts 1000 ${CMAKE_CURRENT_LIST_DIR}/fonts)
brx_add_file_resource(1000 ${brx_archive_fonts_FILE} TARGET brx_archive_fonts)

brx_pack_archive(brx_archive_sounds 1010 ${CMAKE_CURRENT_LIST_DIR}/sounds)
brx_add_file_resource(1010 ${brx_archive_sounds_FILE} TARGET brx_archive_sounds)

brx_pack_archive(brx_archive_param 1020 ${CMAKE_CURRENT_LIST_DIR}/param)
brx_add_file_resource(1020 ${brx_archive_param_FILE} TARGET brx_archive_param)

brx_pack_archive(brx_archive_textures 1030 ${CMAKE_CURRENT_LIST_DIR}/textures)
brx_add_file_resource(1030 ${brx_archive_textures_FILE} TARGET brx_archive_textures)

brx_pack_archive(brx_archive_engine_textures 64080 ${CMAKE_CURRENT_LIST_DIR}/engine_textures)
brx_add_file_resource(64080 ${brx_archive_engine_textures_FILE} TARGET brx_archive_engine_textures)
