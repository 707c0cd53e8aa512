/*
 * Implements the sensor interface over the runtime module, keeping per stream one reader, an
 * enabled flag and a new-data flag, all indexed by the private Stream enum. The public per-stream
 * methods are thin: each enableX forwards to enable with its stream, and each isXEnabled or
 * hasNewXFrame reads that stream's slot in m_enabled or m_new. Frame data is held in members, and
 * the depth, body-index and infrared arrays are returned by reference. Member order also governs
 * teardown, since members are destroyed in reverse order of declaration.
 */
#pragma once
#include <windows.h>
#include "engine/graphics2d/d3d11/ComPtr.h"
#include "engine/media/kinectv2/IBrixKinectV2.h"
#include "engine/media/kinectv2/KinectV2Runtime.h"

namespace brx
{
	class CKinectV2 final : public IBrixKinectV2
	{
	public:
		CKinectV2() = default;

		// Copying is deleted; the Library and BodyObjects members are not copyable either, so a
		// copy could not be defaulted.
		CKinectV2(const CKinectV2&) = delete;

		CKinectV2& operator=(const CKinectV2&) = delete;

		~CKinectV2() override;

		bool init() override;

		bool connect() override;

		bool start(int32 flags) override;

		void update() override;

		bool enableColor(bool enabled) override { return enable(StreamColor, enabled); }

		[[nodiscard]] bool isColorEnabled() const override { return m_enabled[StreamColor]; }

		[[nodiscard]] bool hasNewColorFrame() const override { return m_new[StreamColor]; }

		bool getColorFrameTexture(DynamicTexture& texture) override;

		bool getColorFrameImage(Image& image) override;

		bool enableDepth(bool enabled) override { return enable(StreamDepth, enabled); }

		[[nodiscard]] bool isDepthEnabled() const override { return m_enabled[StreamDepth]; }

		[[nodiscard]] bool hasNewDepthFrame() const override { return m_new[StreamDepth]; }

		// Returns the member itself, so the caller reads the object's own buffer rather than a
		// copy.
		[[nodiscard]] const Array2D<uint16>& getDepthData() const override { return m_depthData; }

		bool getDepthFrameTexture(DynamicTexture& texture, const ValueColorFunction& toColor) override;

		bool getDepthFrameImage(Image& image, const ValueColorFunction& toColor) override;

		bool enableBodyIndex(bool enabled) override { return enable(StreamBodyIndex, enabled); }

		[[nodiscard]] bool isBodyIndexEnabled() const override { return m_enabled[StreamBodyIndex]; }

		[[nodiscard]] bool hasNewBodyIndexFrame() const override { return m_new[StreamBodyIndex]; }

		[[nodiscard]] const Array2D<uint8>& getBodyIndexData() const override { return m_bodyIndexData; }

		bool getBodyIndexFrameTexture(DynamicTexture& texture, const BodyIndexColorFunction& toColor) override;

		bool getBodyIndexFrameImage(Image& image, const BodyIndexColorFunction& toColor) override;

		bool enableBody(bool enabled) override { return enable(StreamBody, enabled); }

		[[nodiscard]] bool isBodyEnabled() const override { return m_enabled[StreamBody]; }

		[[nodiscard]] bool hasNewBodyFrame() const override { return m_new[StreamBody]; }

		bool getBodies(KinectV2Bodies& bodies) override;

		bool enableInfrared(bool enabled) override { return enable(StreamInfrared, enabled); }

		[[nodiscard]] bool isInfraredEnabled() const override { return m_enabled[StreamInfrared]; }

		[[nodiscard]] bool hasNewInfraredFrame() const override { return m_new[StreamInfrared]; }

		[[nodiscard]] const Array2D<uint16>& getInfraredData() const override { return m_infraredData; }

		bool getInfraredFrameTexture(DynamicTexture& texture, const ValueColorFunction& toColor) override;

		bool getInfraredFrameImage(Image& image, const ValueColorFunction& toColor) override;

		bool enableAudio(bool enabled) override { return enable(StreamAudio, enabled); }

		[[nodiscard]] bool isAudioEnabled() const override { return m_enabled[StreamAudio]; }

		[[nodiscard]] bool hasNewAudioBeam() const override { return m_new[StreamAudio]; }

		bool getAudioBeam(KinectV2AudioBeam& beam) override;

	private:
		// The engine's stream order, which is also the bit order of the start flags.
		enum Stream : int
		{
			// StreamColor is 0, so 1 << StreamColor is KinectV2Flag::Color (0x1); likewise 1 <<
			// StreamInfrared is 1 << 4, which is 0x10, KinectV2Flag::Infrared.
			StreamColor,
			StreamDepth,
			StreamBodyIndex,
			StreamBody,
			StreamInfrared,
			StreamAudio,
			// StreamCount (6) sizes m_new and m_enabled and must stay last.
			StreamCount,
		};

		// Frees the runtime only after every object it handed out is released.
		class Library
		{
		public:
			Library() = default;

			Library(const Library&) = delete;

			Library& operator=(const Library&) = delete;

			~Library();

			// Null while no module is held.
			HMODULE handle = nullptr;
		};

		// The runtime refreshes these in place and fills the empty entries with bodies we then own.
		class BodyObjects
		{
		public:
			BodyObjects() = default;

			BodyObjects(const BodyObjects&) = delete;

			BodyObjects& operator=(const BodyObjects&) = delete;

			~BodyObjects();

			// Hands the array over as the IBody** that GetAndRefreshBodyData takes.
			[[nodiscard]] kinect2::IBody** data() { return m_objects; }

			// No bounds check: i must lie in 0 to BodyCount - 1, that is 0 to 5.
			[[nodiscard]] kinect2::IBody* operator[](const int i) const { return m_objects[i]; }

		private:
			// Zero-initialised, so every entry starts empty for the runtime to fill.
			kinect2::IBody* m_objects[kinect2::BodyCount] = {};
		};

		// Declared first so it is destroyed last: every ComPtr and the body objects below are
		// released while the module is still held.
		Library m_library;

		// Null until set; it points into the module that m_library holds.
		kinect2::GetDefaultSensorFunction m_getDefaultSensor = nullptr;

		// Declared before the readers, the mapper and the bodies, so all of those are released
		// before the sensor.
		ComPtr<kinect2::ISensor> m_sensor;

		ComPtr<kinect2::IColorFrameReader> m_colorReader;

		ComPtr<kinect2::IDepthFrameReader> m_depthReader;

		ComPtr<kinect2::IBodyIndexFrameReader> m_bodyIndexReader;

		ComPtr<kinect2::ICoordinateMapper> m_mapper;

		ComPtr<kinect2::IBodyFrameReader> m_bodyReader;

		// Declared after m_bodyReader, so the bodies are released before the reader that produced
		// them.
		BodyObjects m_bodyObjects;

		ComPtr<kinect2::IInfraredFrameReader> m_infraredReader;

		ComPtr<kinect2::IAudioBeamFrameReader> m_audioReader;

		Image m_colorImage;

		Image m_depthImage;

		Image m_bodyIndexImage;

		Image m_infraredImage;

		Array2D<uint16> m_depthData;

		Array2D<uint8> m_bodyIndexData;

		KinectV2Bodies m_bodies;

		Array2D<uint16> m_infraredData;

		KinectV2AudioBeam m_audioBeam;

		bool m_opened = false;

		bool m_available = false;

		// Indexed by Stream; every hasNewX getter reads this array.
		bool m_new[StreamCount] = {};

		// Indexed by Stream; every isXEnabled getter reads this array.
		bool m_enabled[StreamCount] = {};

		bool open();

		// Calls the stream's reader, whichever kind it is; the reader is null until opened.
		template <class Visit>
		auto withReader(int stream, Visit&& visit);

		// Shared by the six enableX methods; stream is a Stream value below StreamCount.
		bool enable(int stream, bool enabled);

		// Each reads one acquired frame; a failed step leaves the stream as it was.
		void readColor(kinect2::IColorFrame& frame);

		// Serves the three streams copied into an Array2D: depth and infrared with uint16, body
		// index with uint8. Their CopyFrameDataToArray capacities count elements, and uint8
		// elements are single bytes, so one element count fits all three.
		template <class Frame, class Element>
		void readValues(Frame& frame, Array2D<Element>& data, int stream);

		void readBodies(kinect2::IBodyFrame& frame);

		void readAudioBeam(kinect2::IAudioBeamFrameList& frames);

		[[nodiscard]] KinectV2Body makeBody(kinect2::IBody& source) const;
	};
}
