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

# The engine textures are drawn by tools/engine_textures at build time, then packed.
set(engine_textures_dir ${CMAKE_BINARY_DIR}/generated/engine_textures)
set(engine_textures_pngs)
foreach(name circle128 circle64 circle32 circle16 circle8 circle4
		box-shadow256 box-shadow128 box-shadow64 box-shadow32 box-shadow16 box-shadow8)
	list(APPEND engine_textures_pngs ${engine_textures_dir}/${name}.png)
endforeach()
set(engine_textures_archive ${CMAKE_BINARY_DIR}/archives/64080.brxa)
brx_wine_command(wine)
add_custom_command(OUTPUT ${engine_textures_pngs}
	COMMAND ${CMAKE_COMMAND} -E make_directory ${engine_textures_dir}
	COMMAND ${wine} $<TARGET_FILE:brx_engine_textures> "Z:${engine_textures_dir}"
	DEPENDS brx_engine_textures
	COMMENT "Drawing the engine textures"
	VERBATIM)
add_custom_command(OUTPUT ${engine_textures_archive}
	COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/archives
	COMMAND ${wine} $<TARGET_FILE:brx_packer> "Z:${engine_textures_dir}" "Z:${engine_textures_archive}"
	DEPENDS brx_packer ${engine_textures_pngs}
	COMMENT "Packing archive 64080 from the engine textures"
	VERBATIM)
add_custom_target(brx_archive_engine_textures DEPENDS ${engine_textures_archive})
brx_add_file_resource(64080 ${engine_textures_archive} TARGET brx_archive_engine_textures)
