#pragma once
#include "engine/graphics3d/camera/Camera.h"
#include "engine/graphics3d/light/Light.h"

namespace brx
{
	// The camera the shadow map is drawn from; the lighting pass builds the same one to look it up.
	[[nodiscard]] inline Camera ShadowLightCamera(const ShadowLight& light)
	{
		Camera camera;
		camera.position = light.position;
		camera.lookAt = light.lookAt;
		camera.up = Vec3(0, 1, 0);
		camera.fovDegrees = light.fovDegrees;
		camera.nearClip = light.nearClip;
		camera.farClip = 1000000.0;
		camera.orthoTop = 0.0;
		camera.orthoNear = 0.0;
		camera.orthoFar = 0.0;
		camera.perspective = true;
		return camera;
	}
}
