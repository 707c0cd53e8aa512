/*
 * Finds objects in an Image with one of two OpenCV Haar cascades. detect copies the image into a
 * 3-channel matrix that is reused between calls, and it loads the chosen cascade from engine data
 * on first use. A failed load is remembered so it is not tried again. OpenCV's rectangles are
 * converted to engine Rects. The matrix and the classifiers sit in Classifiers behind a pointer,
 * which keeps OpenCV types out of the header.
 */
#include "engine/media/objectdetection/CObjectDetection.h"
#include <opencv2/core.hpp>
#include <opencv2/objdetect.hpp>
#include "engine/core/logger/Logger.h"
#include "engine/data/enginedata/EngineData.h"

namespace brx
{
	struct CObjectDetection::Classifiers
	{
		std::array<cv::CascadeClassifier, 2> cascades;

		// Kept between calls; reallocated only when the image size changes.
		cv::Mat image;
	};

	CObjectDetection::CObjectDetection()
		: m_classifiers(std::make_unique<Classifiers>())
	{
	}

	CObjectDetection::~CObjectDetection() = default;

	void CObjectDetection::copyImage(const Image& image)
	{
		cv::Mat& mat = m_classifiers->image;
		// The matrix is recreated only when the size or the type differs, so same-sized frames
		// reuse its memory.
		if (mat.rows != image.height() || mat.cols != image.width() || mat.type() != CV_8UC3)
		{
			mat.create(image.height(), image.width(), CV_8UC3);
		}
		for (int32 y = 0; y < image.height(); ++y)
		{
			const Color* source = image[y];
			uint8* target = mat.ptr<uint8>(y);
			for (int32 x = 0; x < image.width(); ++x)
			{
				// Alpha is dropped, and only the three colour bytes are written per pixel.
				target[3 * x + 0] = source[x].r;
				target[3 * x + 1] = source[x].g;
				target[3 * x + 2] = source[x].b;
			}
		}
	}

	Array<Rect> CObjectDetection::detect(const Image& image, const HaarCascade cascade, const int32 minNeighbors, const Size& minSize, const Size& maxSize)
	{
		const int32 index = static_cast<int32>(cascade);
		if (image.isEmpty() || index < 0 || index > 1)
		{
			return {};
		}
		copyImage(image);
		if (m_loadFailed[index])
		{
			return {};
		}
		cv::CascadeClassifier& classifier = m_classifiers->cascades[index];
		if (classifier.empty())
		{
			// Face loads engine resource 40 and FaceAnime loads 41.
			const String path = detail::engineResourcePath(index == 0 ? 40 : 41);
			bool loaded = false;
			try
			{
				// An empty path or an OpenCV exception during the load both count as a failed
				// load.
				loaded = !path.empty() && classifier.load(path.narrow());
			}
			catch (const cv::Exception&)
			{
				loaded = false;
			}
			if (!loaded)
			{
				detail::LogMessageById(LogLevel::Fail, 60, path);
				m_loadFailed[index] = true;
				return {};
			}
		}
		std::vector<cv::Rect> found;
		try
		{
			// Each scan step grows the search window by a factor of 1.1; in OpenCV, a maxSize of 0
			// by 0 means no upper limit.
			classifier.detectMultiScale(m_classifiers->image, found, 1.1, minNeighbors, cv::CASCADE_SCALE_IMAGE,
				cv::Size(minSize.x, minSize.y), cv::Size(maxSize.x, maxSize.y));
		}
		catch (const cv::Exception&)
		{
			return {};
		}
		Array<Rect> rects;
		rects.reserve(found.size());
		for (const cv::Rect& r : found)
		{
			rects.push_back(Rect(r.x, r.y, r.width, r.height));
		}
		return rects;
	}
}
