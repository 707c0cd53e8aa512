#include "engine/media/kinectv2/CKinectV2.h"
#include "engine/core/logger/Logger.h"
#include "engine/media/kinectv1/KinectImages.h"

namespace brx
{
	namespace
	{
		template <class Object>
		void ReleaseObject(Object*& object)
		{
			if (object)
			{
				object->Release();
				object = nullptr;
			}
		}

		// Releases the frame however its reading ends.
		class FrameHolder
		{
		public:
			explicit FrameHolder(kinect2::IFrame* frame) : m_frame(frame) {}

			FrameHolder(const FrameHolder&) = delete;

			FrameHolder& operator=(const FrameHolder&) = delete;

			~FrameHolder() { ReleaseObject(m_frame); }

		private:
			kinect2::IFrame* m_frame;
		};

		[[nodiscard]] Vec3 ToVec3(const kinect2::CameraSpacePoint& p)
		{
			return Vec3(p.x, p.y, p.z);
		}

		[[nodiscard]] Vec2 ToVec2(const kinect2::ImagePoint& p)
		{
			return Vec2(p.x, p.y);
		}
	}

	CKinectV2::~CKinectV2()
	{
		if (m_sensor)
		{
			m_sensor->Close();
		}
		for (kinect2::IFrameReader*& reader : m_readers)
		{
			ReleaseObject(reader);
		}
		ReleaseObject(m_mapper);
		for (kinect2::IBody*& body : m_bodyObjects)
		{
			ReleaseObject(body);
		}
		ReleaseObject(m_sensor);
		if (m_library)
		{
			::FreeLibrary(m_library);
		}
	}

	bool CKinectV2::init()
	{
		// The runtime's installed place or beside the program; never the working folder.
		m_library = ::LoadLibraryExW(L"kinect20.dll", nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
		if (m_library)
		{
			m_getDefaultSensor = reinterpret_cast<kinect2::GetDefaultSensorFunction>(
				reinterpret_cast<void*>(::GetProcAddress(m_library, "GetDefaultKinectSensor")));
			if (m_getDefaultSensor)
			{
				Logger::WriteLiteral(LogLevel::Info, L"Kinect v2 を使用できます。");
				return true;
			}
			Logger::WriteLiteral(LogLevel::Fail, L"Kinect v2: GetDefaultKinectSensor のロードに失敗しました。");
		}
		Logger::WriteLiteral(LogLevel::Info, L"Kinect v2 は使用できません。");
		return false;
	}

	bool CKinectV2::connect()
	{
		if (!m_getDefaultSensor)
		{
			return false;
		}
		if (!m_opened)
		{
			return m_sensor || (SUCCEEDED(m_getDefaultSensor(&m_sensor)) && m_sensor);
		}
		BOOLEAN available = FALSE;
		if (FAILED(m_sensor->GetIsAvailable(&available)))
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
		if (!m_sensor && (FAILED(m_getDefaultSensor(&m_sensor)) || !m_sensor))
		{
			m_sensor = nullptr;
			Logger::WriteLiteral(LogLevel::Info, L"Kinect v2 センサーを使用できません。");
			return false;
		}
		Logger::WriteLiteral(LogLevel::Info, L"Kinect v2 センサーを使用できます。");
		if (FAILED(m_sensor->Open()))
		{
			Logger::WriteLiteral(LogLevel::Fail, L"IKinectSensor::Open() に失敗しました。");
			return false;
		}
		// The runtime's order: the image readers, the mapper, then bodies, infrared and audio.
		for (const int source : { kinect2::SourceColor, kinect2::SourceDepth, kinect2::SourceBodyIndex })
		{
			if (!m_readers[source] && FAILED(m_sensor->OpenReader(source, &m_readers[source])))
			{
				m_readers[source] = nullptr;
				return false;
			}
		}
		if (!m_mapper && FAILED(m_sensor->GetCoordinateMapper(&m_mapper)))
		{
			m_mapper = nullptr;
			return false;
		}
		for (const int source : { kinect2::SourceBody, kinect2::SourceInfrared, kinect2::SourceAudioBeam })
		{
			if (!m_readers[source] && FAILED(m_sensor->OpenReader(source, &m_readers[source])))
			{
				m_readers[source] = nullptr;
				return false;
			}
		}
		m_opened = true;
		return true;
	}

	bool CKinectV2::start(const int32 flags)
	{
		if (m_opened)
		{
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
			if (flags & (1 << stream))
			{
				m_enabled[stream] = true;
			}
			else
			{
				m_readers[stream]->SetIsPaused(TRUE);
			}
		}
		return true;
	}

	bool CKinectV2::enable(const int stream, const bool enabled)
	{
		kinect2::IFrameReader* const reader = m_readers[stream];
		if (!reader)
		{
			return false;
		}
		if (enabled != m_enabled[stream])
		{
			if (FAILED(reader->SetIsPaused(enabled ? FALSE : TRUE)))
			{
				return false;
			}
			m_enabled[stream] = enabled;
		}
		return true;
	}

	void CKinectV2::update()
	{
		if (!m_opened || !connect())
		{
			return;
		}
		for (int stream = 0; stream < StreamCount; ++stream)
		{
			kinect2::IFrame* frame = nullptr;
			if (!m_enabled[stream] || FAILED(m_readers[stream]->AcquireLatestFrame(&frame)) || !frame)
			{
				continue;
			}
			const FrameHolder holder(frame);
			switch (stream)
			{
			case kinect2::SourceColor:
				readColor(*frame);
				break;
			case kinect2::SourceDepth:
				readValues(*frame, m_depthData, stream);
				break;
			case kinect2::SourceBodyIndex:
				readValues(*frame, m_bodyIndexData, stream);
				break;
			case kinect2::SourceBody:
				readBodies(*frame);
				break;
			case kinect2::SourceInfrared:
				readValues(*frame, m_infraredData, stream);
				break;
			default:
				readAudioBeam(*frame);
				break;
			}
		}
	}

	void CKinectV2::readColor(kinect2::IFrame& frame)
	{
		int width = 0;
		int height = 0;
		if (FAILED(frame.GetSize(&width, &height)) || width <= 0 || height <= 0)
		{
			return;
		}
		Image image(width, height);
		if (FAILED(frame.CopyConvertedToRgba(static_cast<UINT>(image.size_bytes()), image.dataAsUint8())))
		{
			return;
		}
		m_colorImage = std::move(image);
		m_new[kinect2::SourceColor] = true;
	}

	template <class Element>
	void CKinectV2::readValues(kinect2::IFrame& frame, Array2D<Element>& data, const int stream)
	{
		int width = 0;
		int height = 0;
		if (FAILED(frame.GetSize(&width, &height)) || width <= 0 || height <= 0)
		{
			return;
		}
		if (stream == kinect2::SourceDepth)
		{
			uint16_t nearest = 0;
			uint16_t farthest = 0;
			if (FAILED(frame.GetDepthRange(&nearest, &farthest)))
			{
				return;
			}
		}
		Array2D<Element> values(static_cast<uint32>(width), static_cast<uint32>(height));
		if (FAILED(frame.CopyFrameData(static_cast<UINT>(values.size() * sizeof(Element)), values.data())))
		{
			return;
		}
		data = std::move(values);
		m_new[stream] = true;
	}

	void CKinectV2::readBodies(kinect2::IFrame& frame)
	{
		if (FAILED(frame.GetAndRefreshBodyData(kinect2::BodyCount, m_bodyObjects)))
		{
			return;
		}
		m_bodies = {};
		for (int i = 0; i < kinect2::BodyCount; ++i)
		{
			BOOLEAN tracked = FALSE;
			if (m_bodyObjects[i] && SUCCEEDED(m_bodyObjects[i]->GetIsTracked(&tracked)) && tracked)
			{
				m_bodies[i] = makeBody(*m_bodyObjects[i]);
			}
		}
		m_new[kinect2::SourceBody] = true;
	}

	KinectV2Body CKinectV2::makeBody(kinect2::IBody& source) const
	{
		KinectV2Body body;
		kinect2::Joint joints[kinect2::JointCount] = {};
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
			if (SUCCEEDED(m_mapper->MapCameraPointToColorSpace(joints[j].position, &point)))
			{
				joint.colorPoint = ToVec2(point);
			}
			if (SUCCEEDED(m_mapper->MapCameraPointToDepthSpace(joints[j].position, &point)))
			{
				joint.depthPoint = ToVec2(point);
			}
		}
		int left = 0;
		int right = 0;
		if (SUCCEEDED(source.GetHandStates(&left, &right)))
		{
			body.handLeftState = left;
			body.handRightState = right;
		}
		if (SUCCEEDED(source.GetHandConfidences(&left, &right)))
		{
			body.handLeftConfident = left == kinect2::ConfidenceHigh;
			body.handRightConfident = right == kinect2::ConfidenceHigh;
		}
		kinect2::ImagePoint lean = {};
		if (SUCCEEDED(source.GetLean(&lean)))
		{
			body.lean = ToVec2(lean);
		}
		return body;
	}

	void CKinectV2::readAudioBeam(kinect2::IFrame& frame)
	{
		float angle = 0.0f;
		float confidence = 0.0f;
		if (FAILED(frame.GetBeam(&angle, &confidence)))
		{
			return;
		}
		m_audioBeam = { angle, confidence };
		m_new[kinect2::SourceAudioBeam] = true;
	}

	bool CKinectV2::getColorFrameImage(Image& image)
	{
		if (m_colorImage.isEmpty())
		{
			return false;
		}
		image = m_colorImage;
		m_new[kinect2::SourceColor] = false;
		return true;
	}

	bool CKinectV2::getColorFrameTexture(DynamicTexture& texture)
	{
		return detail::UploadSensorImage(m_colorImage, texture, m_new[kinect2::SourceColor]);
	}

	bool CKinectV2::getDepthFrameTexture(DynamicTexture& texture, const ValueColorFunction& toColor)
	{
		return detail::UploadSensorData(m_depthData, m_depthImage, texture, toColor, 0, m_new[kinect2::SourceDepth]);
	}

	bool CKinectV2::getDepthFrameImage(Image& image, const ValueColorFunction& toColor)
	{
		return detail::SensorDataImage(m_depthData, image, toColor, 0, m_new[kinect2::SourceDepth]);
	}

	bool CKinectV2::getBodyIndexFrameTexture(DynamicTexture& texture, const BodyIndexColorFunction& toColor)
	{
		return detail::UploadSensorData(m_bodyIndexData, m_bodyIndexImage, texture, toColor, 0, m_new[kinect2::SourceBodyIndex]);
	}

	bool CKinectV2::getBodyIndexFrameImage(Image& image, const BodyIndexColorFunction& toColor)
	{
		return detail::SensorDataImage(m_bodyIndexData, image, toColor, 0, m_new[kinect2::SourceBodyIndex]);
	}

	bool CKinectV2::getInfraredFrameTexture(DynamicTexture& texture, const ValueColorFunction& toColor)
	{
		return detail::UploadSensorData(m_infraredData, m_infraredImage, texture, toColor, 0, m_new[kinect2::SourceInfrared]);
	}

	bool CKinectV2::getInfraredFrameImage(Image& image, const ValueColorFunction& toColor)
	{
		return detail::SensorDataImage(m_infraredData, image, toColor, 0, m_new[kinect2::SourceInfrared]);
	}

	bool CKinectV2::getBodies(KinectV2Bodies& bodies)
	{
		bodies = m_bodies;
		m_new[kinect2::SourceBody] = false;
		return true;
	}

	bool CKinectV2::getAudioBeam(KinectV2AudioBeam& beam)
	{
		beam = m_audioBeam;
		m_new[kinect2::SourceAudioBeam] = false;
		return true;
	}
}
