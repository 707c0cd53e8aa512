set(libs kestrova_game)
# The music is MP3: the tests decode it with the engine's decoder and the deps prefix's library.
if(NOT TARGET brx_media_test_paths)
	add_library(brx_media_test_paths INTERFACE)
	target_compile_definitions(brx_media_test_paths INTERFACE BRX_RUNTIME_DLL_DIR="${BRX_RUNTIME_DLL_DIR}")
endif()
list(APPEND libs brx_media_test_paths)
