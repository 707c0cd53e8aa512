/*
 * Declares the engine-facing interface to the first-generation depth sensor, with its joint and
 * body records and the flag bits that start takes. A caller chooses streams by or-ing KinectV1Flag
 * bits into start. Each stream is then read through a has-new query, raw data where the stream
 * offers it, and image or texture getters. The depth and body-index getters take a function that
 * maps each value to a colour.
 */
#pragma once
#include <array>
#include <functional>
#include "engine/core/color/Color.h"
#include "engine/core/geometry/Vec2.h"
#include "engine/core/geometry/Vec3.h"
#include "engine/core/types/Array2D.h"
#include "engine/core/types/Optional.h"
#include "engine/data/image/Image.h"
#include "engine/graphics2d/texture/Texture.h"

namespace brx
{
	struct KinectV1Joint
	{
		// Skeleton space, in metres.
		Vec3 position;

		// Projected into the depth image.
		Vec2 depthPoint;

		// 2 tracked, 1 inferred, 0 not tracked.
		int32 trackingState = 0;
	};

	// Twenty joints, the same count as the runtime's JointCount, plus a whole-body position, its
	// depth-image point and the runtime's tracking id.
	struct KinectV1Body
	{
		// In the runtime's joint order.
		std::array<KinectV1Joint, 20> joints{};

		Vec3 position;

		Vec2 depthPoint;

		uint32 trackingId = 0;
	};

	using KinectV1Bodies = std::array<Optional<KinectV1Body>, 2>;

	namespace KinectV1Flag
	{
		// Colour resolutions use bits 0 to 2, depth resolutions bits 3 to 5, body index and body
		// bits 6 and 7, and the two modes bits 12 and 13. Every flag is therefore a distinct bit,
		// and any set of them can be or-ed together.
		inline constexpr int32 Color80x60 = 0x1;
		inline constexpr int32 Color320x240 = 0x2;
		inline constexpr int32 Color640x480 = 0x4;
		inline constexpr int32 Depth80x60 = 0x8;
		inline constexpr int32 Depth320x240 = 0x10;
		inline constexpr int32 Depth640x480 = 0x20;
		inline constexpr int32 BodyIndex = 0x40;
		inline constexpr int32 Body = 0x80;
		inline constexpr int32 NearMode = 0x1000;
		inline constexpr int32 SeatedMode = 0x2000;
	}

	// The first-generation depth sensor: colour, depth, body index, two bodies, tilt and accelerometer.
	class IBrixKinectV1
	{
	public:
		using DepthColorFunction = std::function<Color(uint16)>;

		using BodyIndexColorFunction = std::function<Color(uint8)>;

		// Virtual so that deleting through this interface runs the implementing class's
		// destructor.
		virtual ~IBrixKinectV1() = default;

		virtual bool init() = 0;

		virtual bool connect() = 0;

		[[nodiscard]] virtual bool hasSensor() = 0;

		// KinectV1Flag bits.
		virtual bool start(int32 flags) = 0;

		virtual void stop() = 0;

		virtual void update() = 0;

		[[nodiscard]] virtual bool hasNewColorFrame() const = 0;

		virtual bool getColorFrameTexture(DynamicTexture& texture) = 0;

		virtual bool getColorFrameImage(Image& image) = 0;

		[[nodiscard]] virtual bool hasNewDepthFrame() const = 0;

		// Millimetres in the upper 13 bits, the body index in the lower 3.
		[[nodiscard]] virtual const Array2D<uint16>& getDepthData() const = 0;

		virtual bool getDepthFrameTexture(DynamicTexture& texture, const DepthColorFunction& toColor) = 0;

		virtual bool getDepthFrameImage(Image& image, const DepthColorFunction& toColor) = 0;

		[[nodiscard]] virtual bool hasNewBodyIndexFrame() const = 0;

		[[nodiscard]] virtual const Array2D<uint8>& getBodyIndexData() const = 0;

		virtual bool getBodyIndexFrameTexture(DynamicTexture& texture, const BodyIndexColorFunction& toColor) = 0;

		virtual bool getBodyIndexFrameImage(Image& image, const BodyIndexColorFunction& toColor) = 0;

		[[nodiscard]] virtual bool hasNewBodyFrame() const = 0;

		virtual bool getBodies(KinectV1Bodies& bodies) = 0;

		[[nodiscard]] virtual int32 getElevationAngle() = 0;

		virtual void setElevationAngle(int32 degrees) = 0;

		[[nodiscard]] virtual Vec3 getAccelerometer() = 0;
	};
}
