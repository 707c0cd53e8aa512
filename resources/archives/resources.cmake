# The engine archives the game and the 2D renderer read their assets from.
# Entry names start with the packed folder's own name: ".../Texture" gives
# "texture/...", as the game looks them up. Textures, sounds and the digit font
# come from the content generator at build time; parameters are kept here.
set(BRX_CONTENT_DIR ${CMAKE_BINARY_DIR}/content)
brx_generate_content(brx_content_files ${BRX_CONTENT_DIR})

brx_pack_archive(brx_archive_fonts 1000 ${BRX_CONTENT_DIR}/Font DEPENDS ${brx_content_files_FONT})
brx_add_file_resource(1000 ${brx_archive_fonts_FILE} TARGET brx_archive_fonts)

brx_pack_archive(brx_archive_sounds 1010 ${BRX_CONTENT_DIR}/Sound DEPENDS ${brx_content_files_STAMP})
brx_add_file_resource(1010 ${brx_archive_sounds_FILE} TARGET brx_archive_sounds)

brx_pack_archive(brx_archive_param 1020 ${CMAKE_CURRENT_LIST_DIR}/param)
brx_add_file_resource(1020 ${brx_archive_param_FILE} TARGET brx_archive_param)

brx_pack_archive(brx_archive_textures 1030 ${BRX_CONTENT_DIR}/Texture DEPENDS ${brx_content_files_STAMP})
brx_add_file_resource(1030 ${brx_archive_textures_FILE} TARGET brx_archive_textures)

brx_pack_archive(brx_archive_engine_textures 64080 ${CMAKE_CURRENT_LIST_DIR}/engine_textures)
brx_add_file_resource(64080 ${brx_archive_engine_textures_FILE} TARGET brx_archive_engine_textures)
