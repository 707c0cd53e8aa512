/*
 * Declares the engine-facing sensor interface and the plain records it returns, so callers need
 * none of the runtime's types. Streams are chosen with KinectV2Flag bits passed to start, or
 * switched one at a time through the enableX methods. Each stream then has an enabled flag, a
 * new-data flag and getters that hand out raw arrays, images or textures; where the values are not
 * colours, a caller-supplied function picks the colour for each one.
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
	struct KinectV2Joint
	{
		// Camera space, in metres.
		Vec3 position;

		// Where the joint falls in the colour image; depthPoint is the same position in the depth
		// image.
		Vec2 colorPoint;

		Vec2 depthPoint;

		// The runtime's plain integer value, passed on unchanged.
		int32 trackingState = 0;
	};

	struct KinectV2Body
	{
		// In the runtime's joint order.
		std::array<KinectV2Joint, 25> joints{};

		Vec2 lean;

		// The runtime's hand-state value, kept as a plain integer like trackingState.
		int32 handLeftState = 0;

		int32 handRightState = 0;

		bool handLeftConfident = false;

		bool handRightConfident = false;
	};

	struct KinectV2AudioBeam
	{
		// Held as doubles, while the runtime reports both as floats.
		double angle = 0.0;

		double confidence = 0.0;
	};

	using KinectV2Bodies = std::array<Optional<KinectV2Body>, 6>;

	namespace KinectV2Flag
	{
		// One bit per stream, combined with |: Color | Depth | Body is 0x1 | 0x2 | 0x8, which is
		// 0xB.
		inline constexpr int32 Color = 0x1;
		inline constexpr int32 Depth = 0x2;
		inline constexpr int32 BodyIndex = 0x4;
		inline constexpr int32 Body = 0x8;
		inline constexpr int32 Infrared = 0x10;
		inline constexpr int32 Audio = 0x20;
	}

	// The second-generation depth sensor: colour, depth, body index, bodies, infrared and the audio beam.
	class IBrixKinectV2
	{
	public:
		using ValueColorFunction = std::function<Color(uint16)>;

		using BodyIndexColorFunction = std::function<Color(uint8)>;

		virtual ~IBrixKinectV2() = default;

		virtual bool init() = 0;

		virtual bool connect() = 0;

		// KinectV2Flag bits; once the sensor is open, later calls pause and resume streams.
		virtual bool start(int32 flags) = 0;

		virtual void update() = 0;

		virtual bool enableColor(bool enabled) = 0;

		[[nodiscard]] virtual bool isColorEnabled() const = 0;

		[[nodiscard]] virtual bool hasNewColorFrame() const = 0;

		virtual bool getColorFrameTexture(DynamicTexture& texture) = 0;

		virtual bool getColorFrameImage(Image& image) = 0;

		virtual bool enableDepth(bool enabled) = 0;

		[[nodiscard]] virtual bool isDepthEnabled() const = 0;

		[[nodiscard]] virtual bool hasNewDepthFrame() const = 0;

		// Returns a reference to the implementation's own buffer, not a copy.
		[[nodiscard]] virtual const Array2D<uint16>& getDepthData() const = 0;

		// toColor is the caller's mapping from one 16-bit value to a colour.
		virtual bool getDepthFrameTexture(DynamicTexture& texture, const ValueColorFunction& toColor) = 0;

		virtual bool getDepthFrameImage(Image& image, const ValueColorFunction& toColor) = 0;

		virtual bool enableBodyIndex(bool enabled) = 0;

		[[nodiscard]] virtual bool isBodyIndexEnabled() const = 0;

		[[nodiscard]] virtual bool hasNewBodyIndexFrame() const = 0;

		[[nodiscard]] virtual const Array2D<uint8>& getBodyIndexData() const = 0;

		// toColor maps one 8-bit body-index value to a colour.
		virtual bool getBodyIndexFrameTexture(DynamicTexture& texture, const BodyIndexColorFunction& toColor) = 0;

		virtual bool getBodyIndexFrameImage(Image& image, const BodyIndexColorFunction& toColor) = 0;

		virtual bool enableBody(bool enabled) = 0;

		[[nodiscard]] virtual bool isBodyEnabled() const = 0;

		[[nodiscard]] virtual bool hasNewBodyFrame() const = 0;

		// Fills six Optional slots, one per body the runtime can track (its BodyCount is 6).
		virtual bool getBodies(KinectV2Bodies& bodies) = 0;

		virtual bool enableInfrared(bool enabled) = 0;

		[[nodiscard]] virtual bool isInfraredEnabled() const = 0;

		[[nodiscard]] virtual bool hasNewInfraredFrame() const = 0;

		[[nodiscard]] virtual const Array2D<uint16>& getInfraredData() const = 0;

		virtual bool getInfraredFrameTexture(DynamicTexture& texture, const ValueColorFunction& toColor) = 0;

		virtual bool getInfraredFrameImage(Image& image, const ValueColorFunction& toColor) = 0;

		virtual bool enableAudio(bool enabled) = 0;

		[[nodiscard]] virtual bool isAudioEnabled() const = 0;

		[[nodiscard]] virtual bool hasNewAudioBeam() const = 0;

		virtual bool getAudioBeam(KinectV2AudioBeam& beam) = 0;
	};
}
