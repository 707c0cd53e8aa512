set(libs)

# The forward test scene is a program of its own: its sources stay out of the test executable.
set(brx_forward_scene_sources ${CMAKE_CURRENT_SOURCE_DIR}/graphics3d/scene/ForwardScene.cpp)
list(REMOVE_ITEM sources ${brx_forward_scene_sources})
add_executable(brx_forward_scene WIN32 ${brx_forward_scene_sources} ${PROJECT_SOURCE_DIR}/engine/core/entry/WinMain.cpp)
target_link_libraries(brx_forward_scene PRIVATE brx_test_support brix brx_resources)
target_link_options(brx_forward_scene PRIVATE -municode)
