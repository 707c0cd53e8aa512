# Small fixtures the tests read as embedded FILE resources.
brx_add_file_resource(60001 ${CMAKE_CURRENT_LIST_DIR}/sample.txt)
brx_add_file_resource(60002 ${CMAKE_CURRENT_LIST_DIR}/sample.zip)
brx_add_file_resource(60037 ${CMAKE_CURRENT_LIST_DIR}/sample.ppm)
