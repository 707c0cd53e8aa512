# The media tests load the optional run-time libraries from the deps prefix.
if(NOT TARGET brx_media_test_paths)
	add_library(brx_media_test_paths INTERFACE)
	target_compile_definitions(brx_media_test_paths INTERFACE BRX_RUNTIME_DLL_DIR="${BRX_RUNTIME_DLL_DIR}")
endif()
set(libs brx_media_test_paths)
