# The media tests load the optional run-time libraries from the deps prefix.
if(NOT TARGET brx_media_test_paths)
	add_library(brx_media_test_paths INTERFACE)
	target_compile_definitions(brx_media_test_paths INTERFACE
		BRX_RUNTIME_DLL_DIR="${BRX_RUNTIME_DLL_DIR}"
		BRX_OPENCV_DATA_DIR="${BRX_OPENCV_DATA_DIR}"
		BRX_VIDEO_FIXTURE_DIR="${CMAKE_CURRENT_BINARY_DIR}/video")
	# Short videos for the player, made by ffmpeg when the machine has it; the player's
	# tests that need them skip without.
	find_program(BRX_FFMPEG ffmpeg)
	if(BRX_FFMPEG)
		set(_brx_video ${CMAKE_CURRENT_BINARY_DIR}/video)
		set(_brx_source -f lavfi -i testsrc=size=160x120:rate=25:duration=1
			-f lavfi -i sine=frequency=440:sample_rate=44100:duration=1)
		add_custom_command(OUTPUT ${_brx_video}/clip.mp4 ${_brx_video}/clip.wmv ${_brx_video}/tone.mp4
			COMMAND ${CMAKE_COMMAND} -E make_directory ${_brx_video}
			COMMAND ${BRX_FFMPEG} -loglevel error -y ${_brx_source} -c:v libx264 -pix_fmt yuv420p -c:a aac ${_brx_video}/clip.mp4
			COMMAND ${BRX_FFMPEG} -loglevel error -y ${_brx_source} -c:v wmv2 -c:a wmav2 ${_brx_video}/clip.wmv
			COMMAND ${BRX_FFMPEG} -loglevel error -y -f lavfi -i sine=frequency=440:sample_rate=44100:duration=1 -c:a aac ${_brx_video}/tone.mp4
			VERBATIM)
		add_custom_target(brx_video_fixtures DEPENDS ${_brx_video}/clip.mp4 ${_brx_video}/clip.wmv ${_brx_video}/tone.mp4)
	endif()
endif()
set(libs brx_media_test_paths mfplat)
