#pragma once
#include "engine/core/types/Array2D.h"
#include "engine/data/image/Image.h"
#include "engine/graphics2d/texture/Texture.h"

namespace brx::detail
{
	// The image of a sensor's data, each value shifted right and passed through the colour function.
	template <class Element, class Function>
	void ColorizeSensorData(const Array2D<Element>& data, Image& image, const Function& toColor, const int shift)
	{
		image.resize(static_cast<int32>(data.width()), static_cast<int32>(data.height()));
		const Element* source = data.data();
		Color* target = image.data();
		for (size_t i = 0; i < data.size(); ++i)
		{
			target[i] = toColor(static_cast<Element>(source[i] >> shift));
		}
	}

	// Uploads the image unless the texture already has another size; the stream's
	// new-frame flag is cleared only when the upload is tried.
	inline bool UploadSensorImage(const Image& image, DynamicTexture& texture, bool& newFrame)
	{
		if (image.isEmpty() || (!texture.isEmpty() && texture.size() != image.size()))
		{
			return false;
		}
		newFrame = false;
		return texture.fill(image);
	}

	// Colours the data into the component's image, then uploads it as above.
	template <class Element, class Function>
	bool UploadSensorData(const Array2D<Element>& data, Image& image, DynamicTexture& texture, const Function& toColor, const int shift, bool& newFrame)
	{
		if (data.isEmpty())
		{
			return false;
		}
		ColorizeSensorData(data, image, toColor, shift);
		return UploadSensorImage(image, texture, newFrame);
	}

	// The data's image through the colour function; false while there is no data.
	template <class Element, class Function>
	bool SensorDataImage(const Array2D<Element>& data, Image& image, const Function& toColor, const int shift, bool& newFrame)
	{
		if (data.isEmpty())
		{
			return false;
		}
		ColorizeSensorData(data, image, toColor, shift);
		newFrame = false;
		return true;
	}
}
