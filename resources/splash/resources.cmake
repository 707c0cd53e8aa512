# The splash image, FILE resource 101, made by tools/splash/make-splash.
brx_add_file_resource(101 ${CMAKE_CURRENT_LIST_DIR}/splash.png)
