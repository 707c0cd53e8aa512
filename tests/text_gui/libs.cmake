set(libs brx_engine_texture_images)
