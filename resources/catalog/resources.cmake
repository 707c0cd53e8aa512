# The engine's message catalog, FILE resource 64000: converted at build time
# from its UTF-8 source, where the lines are kept once, in id order.
set(BRX_CATALOG_SOURCE ${CMAKE_CURRENT_LIST_DIR}/messages.txt)
set(BRX_CATALOG_OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/catalog/messages.utf16)
add_custom_command(
	OUTPUT ${BRX_CATALOG_OUTPUT}
	COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/catalog
	COMMAND sh ${PROJECT_SOURCE_DIR}/tools/catalog/make-catalog ${BRX_CATALOG_SOURCE} ${BRX_CATALOG_OUTPUT}
	DEPENDS ${BRX_CATALOG_SOURCE} ${PROJECT_SOURCE_DIR}/tools/catalog/make-catalog
	COMMENT "Message catalog"
	VERBATIM)
add_custom_target(brx_catalog DEPENDS ${BRX_CATALOG_OUTPUT})
brx_add_file_resource(64000 ${BRX_CATALOG_OUTPUT} TARGET brx_catalog)
