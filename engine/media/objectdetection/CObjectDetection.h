#pragma once
#include <array>
#include <memory>
#include "engine/media/objectdetection/IBrixObjectDetection.h"

namespace brx
{
	class CObjectDetection final : public IBrixObjectDetection
	{
	public:
		CObjectDetection();

		~CObjectDetection() override;

		CObjectDetection(const CObjectDetection&) = delete;

		CObjectDetection& operator=(const CObjectDetection&) = delete;

		Array<Rect> detect(const Image& image, HaarCascade cascade, int32 minNeighbors, const Size& minSize, const Size& maxSize) override;

		// The image's red, green and blue bytes into the 3-channel matrix, sized first when needed.
		void copyImage(const Image& image);

		struct Classifiers;

	private:
		std::unique_ptr<Classifiers> m_classifiers;

		std::array<bool, 2> m_loadFailed{};
	};
}
