#pragma once
#include "engine/core/geometry/Mat4x4.h"
#include "engine/core/geometry/Vec3.h"

namespace brx
{
	// The 3D renderers' viewpoint. Left-handed, row vectors; the projections map near
	// to about 1 and far towards 0 (reversed depth), except the shadow-map projection.
	struct Camera
	{
		Vec3 position = Vec3(0, 4, -16);

		Vec3 lookAt = Vec3(0, 1, 0);

		Vec3 up = Vec3(0, 1, 0);

		// Perspective: vertical field of view in degrees; orthographic: left.
		double fovDegrees = 45.0;

		// Perspective: near clip distance; orthographic: right.
		double nearClip = 0.1;

		// Perspective: far clip distance; orthographic: bottom.
		double farClip = 1000000.0;

		// Orthographic only: top, near and far.
		double orthoTop = 0.0;

		double orthoNear = 0.0;

		double orthoFar = 0.0;

		bool perspective = true;

		[[nodiscard]] Mat4x4 viewMatrix() const;

		// aspect is width / height; the orthographic projection ignores it.
		[[nodiscard]] Mat4x4 projectionMatrix(double aspect) const;

		[[nodiscard]] Mat4x4 viewProjectionMatrix(double aspect) const;

		// The camera's world matrix: rows right, up, forward, then the eye.
		[[nodiscard]] Mat4x4 inverseViewMatrix() const;

		[[nodiscard]] Mat4x4 inverseViewProjectionMatrix(double aspect) const;

		// Square, far distance fixed at 8192, ordinary depth (0 near, 1 far).
		[[nodiscard]] Mat4x4 shadowViewProjectionMatrix() const;
	};

	// The general inverse in single precision; a singular matrix gives non-finite values.
	[[nodiscard]] Mat4x4 Inverse(const Mat4x4& m);
}
