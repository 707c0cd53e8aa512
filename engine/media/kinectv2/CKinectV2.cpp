/*
 * Drives the second-generation sensor through its runtime. init loads kinect20.dll and resolves
 * GetDefaultKinectSensor, and connect obtains the sensor or, once it is opened, polls its
 * availability. start opens the sensor, six frame readers and a coordinate mapper, then pauses or
 * resumes streams by flag bit. update pulls the latest frame of each enabled stream into members
 * and raises that stream's m_new entry. The getters copy or colour those members through the image
 * helpers shared with the first-generation sensor, then clear the entry.
 */
#include "engine/media/kinectv2/CKinectV2.h"
#include <type_traits>
#include "engine/core/logger/Logger.h"
#include "engine/media/kinectv1/KinectImages.h"

namespace brx
{
	namespace
	{
		[[nodiscard]] Vec3 ToVec3(const kinect2::CameraSpacePoint& p)
		{
			return Vec3(p.x, p.y, p.z);
		}

		[[nodiscard]] Vec2 ToVec2(const kinect2::ImagePoint& p)
		{
			return Vec2(p.x, p.y);
		}

		// The sensor hands out one source per stream; the reader opened on it outlives it.
		template <class Source, class Reader>
		[[nodiscard]] bool OpenReader(kinect2::ISensor& sensor, HRESULT (STDMETHODCALLTYPE kinect2::ISensor::*getSource)(Source**), ComPtr<Reader>& reader)
		{
			// An existing reader is kept, so a later open after a partial failure does not reopen
			// readers that already succeeded.
			if (reader)
			{
				return true;
			}
			ComPtr<Source> source;
			// Any failed step, including a null source, resets the reader, so the result is simply
			// whether a reader now exists.
			if (FAILED((sensor.*getSource)(source.put())) || !source || FAILED(source->OpenReader(reader.put())))
			{
				reader.reset();
			}
			return static_cast<bool>(reader);
		}

		template <class Frame>
		[[nodiscard]] ComPtr<Frame> LatestFrame(kinect2::IFrameReader<Frame>& reader)
		{
			ComPtr<Frame> frame;
			// A failed acquire yields an empty pointer, so callers test the result and keep their
			// previous data.
			if (FAILED(reader.AcquireLatestFrame(frame.put())))
			{
				frame.reset();
			}
			return frame;
		}

		// Width and height come from the frame's description, not the frame.
		template <class Frame>
		[[nodiscard]] bool ReadSize(Frame& frame, int& width, int& height)
		{
			ComPtr<kinect2::IFrameDescription> description;
			// Short-circuits on the first failure, and refuses a zero or negative size so that no
			// image or array is built from it.
			return SUCCEEDED(frame.get_FrameDescription(description.put())) && description
				&& SUCCEEDED(description->get_Width(&width)) && SUCCEEDED(description->get_Height(&height))
				&& width > 0 && height > 0;
		}
	}

	CKinectV2::Library::~Library()
	{
		if (handle)
		{
			::FreeLibrary(handle);
		}
	}

	// Releases each non-null body that GetAndRefreshBodyData placed in the slots.
	CKinectV2::BodyObjects::~BodyObjects()
	{
		for (kinect2::IBody* body : m_objects)
		{
			if (body)
			{
				body->Release();
			}
		}
	}

	// The members then release the readers, the mapper, the bodies and the sensor, and last the runtime.
	CKinectV2::~CKinectV2()
	{
		// The sensor is closed before the members release it.
		if (m_sensor)
		{
			m_sensor->Close();
		}
	}

	bool CKinectV2::init()
	{
		// The runtime's installed place or beside the program; never the working folder.
		m_library.handle = ::LoadLibraryExW(L"kinect20.dll", nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
		if (m_library.handle)
		{
			m_getDefaultSensor = reinterpret_cast<kinect2::GetDefaultSensorFunction>(
				reinterpret_cast<void*>(::GetProcAddress(m_library.handle, "GetDefaultKinectSensor")));
			if (m_getDefaultSensor)
			{
				Logger::WriteLiteral(LogLevel::Info, L"Kinect v2 を使用できます。");
				return true;
			}
			Logger::WriteLiteral(LogLevel::Fail, L"Kinect v2: GetDefaultKinectSensor のロードに失敗しました。");
		}
		// Also reached when the entry point is missing, so that case logs both the failure and
		// this line.
		Logger::WriteLiteral(LogLevel::Info, L"Kinect v2 は使用できません。");
		return false;
	}

	// Before open, it only obtains the sensor and reports whether the pointer exists. After open,
	// it asks the sensor whether it is available and caches the answer in m_available.
	bool CKinectV2::connect()
	{
		if (!m_getDefaultSensor)
		{
			return false;
		}
		if (!m_opened)
		{
			// A sensor already obtained is kept, and a failed first fetch leaves the pointer null.
			if (!m_sensor && FAILED(m_getDefaultSensor(m_sensor.put())))
			{
				m_sensor.reset();
			}
			return static_cast<bool>(m_sensor);
		}
		BOOLEAN available = FALSE;
		// A failed query counts as unavailable.
		if (FAILED(m_sensor->get_IsAvailable(&available)))
		{
			m_available = false;
			return false;
		}
		m_available = available != FALSE;
		return m_available;
	}

	bool CKinectV2::open()
	{
		if (m_opened)
		{
			return true;
		}
		if (!m_getDefaultSensor)
		{
			return false;
		}
		// Reuses a sensor that connect obtained earlier.
		if (!m_sensor && (FAILED(m_getDefaultSensor(m_sensor.put())) || !m_sensor))
		{
			m_sensor.reset();
			Logger::WriteLiteral(LogLevel::Info, L"Kinect v2 センサーを使用できません。");
			return false;
		}
		Logger::WriteLiteral(LogLevel::Info, L"Kinect v2 センサーを使用できます。");
		kinect2::ISensor& sensor = *m_sensor.get();
		// A failure leaves m_opened false, so the next start tries again from here.
		if (FAILED(sensor.Open()))
		{
			Logger::WriteLiteral(LogLevel::Fail, L"IKinectSensor::Open() に失敗しました。");
			return false;
		}
		// Readers open in this order, then the mapper, then the rest. A failure returns false,
		// keeps the readers already opened and leaves m_opened false. Because update, and through
		// it makeBody, runs only after m_opened is set, every reader and the mapper are non-null
		// there.
		if (!OpenReader(sensor, &kinect2::ISensor::get_ColorFrameSource, m_colorReader)
			|| !OpenReader(sensor, &kinect2::ISensor::get_DepthFrameSource, m_depthReader)
			|| !OpenReader(sensor, &kinect2::ISensor::get_BodyIndexFrameSource, m_bodyIndexReader))
		{
			return false;
		}
		if (!m_mapper && (FAILED(sensor.get_CoordinateMapper(m_mapper.put())) || !m_mapper))
		{
			m_mapper.reset();
			return false;
		}
		if (!OpenReader(sensor, &kinect2::ISensor::get_BodyFrameSource, m_bodyReader)
			|| !OpenReader(sensor, &kinect2::ISensor::get_InfraredFrameSource, m_infraredReader)
			|| !OpenReader(sensor, &kinect2::ISensor::get_AudioSource, m_audioReader))
		{
			return false;
		}
		m_opened = true;
		return true;
	}

	template <class Visit>
	auto CKinectV2::withReader(const int stream, Visit&& visit)
	{
		// Any index other than the five listed reaches the audio reader. Every branch returns the
		// visitor's result, so the visitor must return one type for every reader type.
		switch (stream)
		{
		case StreamColor:
			return visit(m_colorReader.get());
		case StreamDepth:
			return visit(m_depthReader.get());
		case StreamBodyIndex:
			return visit(m_bodyIndexReader.get());
		case StreamBody:
			return visit(m_bodyReader.get());
		case StreamInfrared:
			return visit(m_infraredReader.get());
		default:
			return visit(m_audioReader.get());
		}
	}

	bool CKinectV2::start(const int32 flags)
	{
		if (m_opened)
		{
			// Bit n of flags selects stream n: for example, flags 0x5 enables streams 0 and 2 and
			// pauses the others. Each enable result is ignored, so true is returned even if a
			// stream could not change.
			for (int stream = 0; stream < StreamCount; ++stream)
			{
				enable(stream, (flags & (1 << stream)) != 0);
			}
			return true;
		}
		if (!open())
		{
			return false;
		}
		for (int stream = 0; stream < StreamCount; ++stream)
		{
			// On the first open, requested streams are only marked enabled and the others are
			// paused. A failed pause is ignored and leaves that stream's m_enabled entry
			// unchanged.
			if (flags & (1 << stream))
			{
				m_enabled[stream] = true;
			}
			else
			{
				withReader(stream, [](auto* reader) { return reader->put_IsPaused(TRUE); });
			}
		}
		return true;
	}

	bool CKinectV2::enable(const int stream, const bool enabled)
	{
		// Returns false when the stream's reader was never opened.
		if (!withReader(stream, [](const auto* reader) { return reader != nullptr; }))
		{
			return false;
		}
		// Nothing is called when the state already matches, and m_enabled changes only after the
		// pause call succeeds.
		if (enabled != m_enabled[stream])
		{
			if (FAILED(withReader(stream, [&](auto* reader) { return reader->put_IsPaused(enabled ? FALSE : TRUE); })))
			{
				return false;
			}
			m_enabled[stream] = enabled;
		}
		return true;
	}

	void CKinectV2::update()
	{
		// Once the sensor is opened, connect polls availability. An unavailable sensor therefore
		// skips every read, and the previous data and flags stay as they were.
		if (!m_opened || !connect())
		{
			return;
		}
		if (m_enabled[StreamColor])
		{
			if (const auto frame = LatestFrame(*m_colorReader.get()))
			{
				readColor(*frame.get());
			}
		}
		if (m_enabled[StreamDepth])
		{
			if (const auto frame = LatestFrame(*m_depthReader.get()))
			{
				readValues(*frame.get(), m_depthData, StreamDepth);
			}
		}
		if (m_enabled[StreamBodyIndex])
		{
			if (const auto frame = LatestFrame(*m_bodyIndexReader.get()))
			{
				readValues(*frame.get(), m_bodyIndexData, StreamBodyIndex);
			}
		}
		if (m_enabled[StreamBody])
		{
			if (const auto frame = LatestFrame(*m_bodyReader.get()))
			{
				readBodies(*frame.get());
			}
		}
		if (m_enabled[StreamInfrared])
		{
			if (const auto frame = LatestFrame(*m_infraredReader.get()))
			{
				readValues(*frame.get(), m_infraredData, StreamInfrared);
			}
		}
		if (m_enabled[StreamAudio])
		{
			// Audio uses the beam-frame list rather than LatestFrame, and an empty list is
			// skipped.
			ComPtr<kinect2::IAudioBeamFrameList> frames;
			if (SUCCEEDED(m_audioReader->AcquireLatestBeamFrames(frames.put())) && frames)
			{
				readAudioBeam(*frames.get());
			}
		}
	}

	void CKinectV2::readColor(kinect2::IColorFrame& frame)
	{
		int width = 0;
		int height = 0;
		if (!ReadSize(frame, width, height))
		{
			return;
		}
		// The frame is copied as RGBA into a local image and moved in only on success, so a failed
		// copy never leaves a partly written image in m_colorImage.
		Image image(width, height);
		if (FAILED(frame.CopyConvertedFrameDataToArray(static_cast<UINT>(image.size_bytes()), image.dataAsUint8(), kinect2::ColorImageFormat::Rgba)))
		{
			return;
		}
		m_colorImage = std::move(image);
		m_new[StreamColor] = true;
	}

	template <class Frame, class Element>
	void CKinectV2::readValues(Frame& frame, Array2D<Element>& data, const int stream)
	{
		int width = 0;
		int height = 0;
		if (!ReadSize(frame, width, height))
		{
			return;
		}
		// For depth frames, the frame is dropped if either reliable-distance query fails.
		if constexpr (std::is_same_v<Frame, kinect2::IDepthFrame>)
		{
			USHORT nearest = 0;
			USHORT farthest = 0;
			if (FAILED(frame.get_DepthMinReliableDistance(&nearest)) || FAILED(frame.get_DepthMaxReliableDistance(&farthest)))
			{
				return;
			}
		}
		Array2D<Element> values(static_cast<uint32>(width), static_cast<uint32>(height));
		// The capacity counts values: 16-bit ones for depth and infrared, bytes for body index.
		if (FAILED(frame.CopyFrameDataToArray(static_cast<UINT>(values.size()), values.data())))
		{
			return;
		}
		// As with colour, the member and its new flag change only after a full copy.
		data = std::move(values);
		m_new[stream] = true;
	}

	void CKinectV2::readBodies(kinect2::IBodyFrame& frame)
	{
		// Fills BodyCount slots in m_bodyObjects; on failure, the previous bodies and flag remain.
		if (FAILED(frame.GetAndRefreshBodyData(kinect2::BodyCount, m_bodyObjects.data())))
		{
			return;
		}
		// All slots are emptied first, so a body no longer tracked reads as empty and slot i
		// always holds runtime body i. The new flag is set even when no body is tracked.
		m_bodies = {};
		for (int i = 0; i < kinect2::BodyCount; ++i)
		{
			BOOLEAN tracked = FALSE;
			if (m_bodyObjects[i] && SUCCEEDED(m_bodyObjects[i]->get_IsTracked(&tracked)) && tracked)
			{
				m_bodies[i] = makeBody(*m_bodyObjects[i]);
			}
		}
		m_new[StreamBody] = true;
	}

	KinectV2Body CKinectV2::makeBody(kinect2::IBody& source) const
	{
		KinectV2Body body;
		kinect2::Joint joints[kinect2::JointCount] = {};
		// If the joints cannot be read, a default body is returned, and it still fills the tracked
		// slot.
		if (FAILED(source.GetJoints(kinect2::JointCount, joints)))
		{
			return body;
		}
		for (int j = 0; j < kinect2::JointCount; ++j)
		{
			KinectV2Joint& joint = body.joints[j];
			joint.position = ToVec3(joints[j].position);
			joint.trackingState = joints[j].trackingState;
			kinect2::ImagePoint point = {};
			// Each joint is mapped to both colour and depth space, and a failed mapping leaves
			// that point at its default.
			if (SUCCEEDED(m_mapper->MapCameraPointToColorSpace(joints[j].position, &point)))
			{
				joint.colorPoint = ToVec2(point);
			}
			if (SUCCEEDED(m_mapper->MapCameraPointToDepthSpace(joints[j].position, &point)))
			{
				joint.depthPoint = ToVec2(point);
			}
		}
		kinect2::HandState left = 0;
		kinect2::HandState right = 0;
		// Hand states, and below them the confidences, are written only when both sides succeed. A
		// hand counts as confident only at High.
		if (SUCCEEDED(source.get_HandLeftState(&left)) && SUCCEEDED(source.get_HandRightState(&right)))
		{
			body.handLeftState = left;
			body.handRightState = right;
		}
		auto leftConfidence = kinect2::TrackingConfidence::Low;
		auto rightConfidence = kinect2::TrackingConfidence::Low;
		if (SUCCEEDED(source.get_HandLeftConfidence(&leftConfidence)) && SUCCEEDED(source.get_HandRightConfidence(&rightConfidence)))
		{
			body.handLeftConfident = leftConfidence == kinect2::TrackingConfidence::High;
			body.handRightConfident = rightConfidence == kinect2::TrackingConfidence::High;
		}
		kinect2::ImagePoint lean = {};
		if (SUCCEEDED(source.get_Lean(&lean)))
		{
			body.lean = ToVec2(lean);
		}
		return body;
	}

	// The first beam's first sub-frame carries the angle.
	void CKinectV2::readAudioBeam(kinect2::IAudioBeamFrameList& frames)
	{
		ComPtr<kinect2::IAudioBeamFrame> frame;
		ComPtr<kinect2::IAudioBeamSubFrame> subFrame;
		float angle = 0.0f;
		float confidence = 0.0f;
		if (FAILED(frames.OpenAudioBeamFrame(0, frame.put())) || !frame
			|| FAILED(frame->GetSubFrame(0, subFrame.put())) || !subFrame
			|| FAILED(subFrame->get_BeamAngle(&angle)) || FAILED(subFrame->get_BeamAngleConfidence(&confidence)))
		{
			return;
		}
		// Set only when every step has succeeded.
		m_audioBeam = { angle, confidence };
		m_new[StreamAudio] = true;
	}

	bool CKinectV2::getColorFrameImage(Image& image)
	{
		if (m_colorImage.isEmpty())
		{
			return false;
		}
		// Copies the whole image and clears the flag; the result is false only while no colour
		// frame has ever been read.
		image = m_colorImage;
		m_new[StreamColor] = false;
		return true;
	}

	bool CKinectV2::getColorFrameTexture(DynamicTexture& texture)
	{
		return detail::UploadSensorImage(m_colorImage, texture, m_new[StreamColor]);
	}

	bool CKinectV2::getDepthFrameTexture(DynamicTexture& texture, const ValueColorFunction& toColor)
	{
		// A shift of 0 passes each 16-bit depth value to toColor unchanged.
		return detail::UploadSensorData(m_depthData, m_depthImage, texture, toColor, 0, m_new[StreamDepth]);
	}

	bool CKinectV2::getDepthFrameImage(Image& image, const ValueColorFunction& toColor)
	{
		return detail::SensorDataImage(m_depthData, image, toColor, 0, m_new[StreamDepth]);
	}

	bool CKinectV2::getBodyIndexFrameTexture(DynamicTexture& texture, const BodyIndexColorFunction& toColor)
	{
		return detail::UploadSensorData(m_bodyIndexData, m_bodyIndexImage, texture, toColor, 0, m_new[StreamBodyIndex]);
	}

	bool CKinectV2::getBodyIndexFrameImage(Image& image, const BodyIndexColorFunction& toColor)
	{
		return detail::SensorDataImage(m_bodyIndexData, image, toColor, 0, m_new[StreamBodyIndex]);
	}

	bool CKinectV2::getInfraredFrameTexture(DynamicTexture& texture, const ValueColorFunction& toColor)
	{
		return detail::UploadSensorData(m_infraredData, m_infraredImage, texture, toColor, 0, m_new[StreamInfrared]);
	}

	bool CKinectV2::getInfraredFrameImage(Image& image, const ValueColorFunction& toColor)
	{
		return detail::SensorDataImage(m_infraredData, image, toColor, 0, m_new[StreamInfrared]);
	}

	bool CKinectV2::getBodies(KinectV2Bodies& bodies)
	{
		// Always returns true, even before any body frame has been read, and clears the flag
		// regardless.
		bodies = m_bodies;
		m_new[StreamBody] = false;
		return true;
	}

	bool CKinectV2::getAudioBeam(KinectV2AudioBeam& beam)
	{
		// Likewise always returns true; the beam is whatever was last read.
		beam = m_audioBeam;
		m_new[StreamAudio] = false;
		return true;
	}
}
