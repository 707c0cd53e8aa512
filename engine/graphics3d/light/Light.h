#pragma once
#include "engine/core/color/Color.h"
#include "engine/core/geometry/Vec3.h"
#include "engine/core/types/Types.h"

namespace brx
{
	enum class LightType : int32
	{
		None = 0,
		Directional = 1,
		Point = 2,
	};

	// A light of the 3D renderers. Colours are in display space.
	struct Light
	{
		ColorF diffuseColor = ColorF(1, 1, 1, 1);

		// Constant, linear and quadratic terms of a point light.
		double attenuation[3] = { 0.0, 0.0, 0.0 };

		// Directional: from the lit surface toward the light; its length scales the light.
		Vec3 direction = Vec3(0.1, 0.5, -0.9);

		Vec3 position;

		int32 type = static_cast<int32>(LightType::Directional);

		// The white directional default.
		Light() = default;

		// Every field zero: a switched-off slot.
		[[nodiscard]] static Light Off()
		{
			Light light;
			light.diffuseColor = ColorF(0, 0, 0, 0);
			light.direction = Vec3();
			light.type = static_cast<int32>(LightType::None);
			return light;
		}
	};

	enum class FogType : int32
	{
		None = 0,
		Linear = 1,
		Exponential = 2,
		ExponentialSquared = 3,
		Height = 4,
	};

	// What the parameters mean depends on the type; see MakeLinearFog and friends.
	struct Fog
	{
		ColorF color = ColorF(0, 0, 0, 1);

		double param[4] = { 0.0, 0.0, 0.0, 0.0 };

		int32 type = static_cast<int32>(FogType::None);
	};

	// Clear up to distance start, complete at distance end.
	[[nodiscard]] inline Fog MakeLinearFog(const ColorF& color, const double start, const double end)
	{
		return Fog{ color, { end / (end - start), 1.0 / (end - start), 0.0, 0.0 }, static_cast<int32>(FogType::Linear) };
	}

	// Exponential (or squared exponential) fall-off with the density per unit of distance.
	[[nodiscard]] inline Fog MakeExponentialFog(const ColorF& color, const double density, const bool squared)
	{
		return Fog{ color, { density, 0.0, 0.0, 0.0 }, static_cast<int32>(squared ? FogType::ExponentialSquared : FogType::Exponential) };
	}

	// Fog that thins with height: falloff per unit of height, and its amount.
	[[nodiscard]] inline Fog MakeHeightFog(const ColorF& color, const double falloff, const double amount)
	{
		return Fog{ color, { falloff, amount, 0.0, 0.0 }, static_cast<int32>(FogType::Height) };
	}

	// The light that casts the shadow map.
	struct ShadowLight
	{
		Vec3 position = Vec3(5, 25, -45);

		Vec3 lookAt = Vec3(0, 0, 0);

		double nearClip = 1.0;

		double unused = 1024.0;

		double fovDegrees = 45.0;

		int32 enabled = 1;
	};
}
