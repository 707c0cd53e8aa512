#pragma once
#include "engine/core/color/Color.h"
#include "engine/core/text/String.h"
#include "engine/core/types/Types.h"

namespace brx
{
	// A surface from an MTL file. Colours are display-space with alpha 1; texture paths are full
	// paths, empty where the material names none.
	struct Material
	{
		ColorF ambient = ColorF(0.0, 0.0, 0.0);

		// White, so a node without a material shows the colour it is drawn with.
		ColorF diffuse = ColorF(1.0, 1.0, 1.0);

		ColorF specular = ColorF(0.0, 0.0, 0.0);

		ColorF transmittance = ColorF(0.0, 0.0, 0.0);

		ColorF emission = ColorF(0.0, 0.0, 0.0);

		float shininess = 1.0f;

		// Index of refraction.
		float ior = 1.0f;

		float dissolve = 1.0f;

		// Illumination model number.
		int32 illum = 0;

		String name;

		String ambientTexture;

		String diffuseTexture;

		String specularTexture;

		String normalTexture;
	};
}
