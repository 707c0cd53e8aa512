/*
 * Drives a first-generation Kinect sensor whose runtime library is loaded at run time. init loads
 * the library and two entry points, connect creates sensor 0, start opens the color, depth and
 * skeleton streams that the flags ask for, and stop shuts them down. update polls each stream's
 * event without waiting, copies a signalled frame into the cached images and buffers, and sets a
 * new-frame flag that the getters clear. The two nearest skeletons are chosen as bodies, and their
 * joints are projected into depth-image pixels. The angle and accelerometer calls use the sensor
 * only after a successful start.
 */
#include "engine/media/kinectv1/CKinectV1.h"
#include <algorithm>
#include <cstring>
#include <utility>
#include "engine/core/logger/Logger.h"
#include "engine/media/kinectv1/KinectImages.h"

namespace brx
{
	namespace
	{
		// Depth values at or above this are too far to choose a body (about 4 m).
		constexpr uint16 FarthestBodyDepth = 32007;

		// Maps a runtime resolution code to pixels; an unknown code gives an empty size.
		[[nodiscard]] Size ResolutionSize(const int code)
		{
			switch (code)
			{
			case kinect1::Resolution80x60:
				return { 80, 60 };
			case kinect1::Resolution320x240:
				return { 320, 240 };
			case kinect1::Resolution640x480:
				return { 640, 480 };
			case kinect1::Resolution1280x960:
				return { 1280, 960 };
			default:
				return { 0, 0 };
			}
		}

		// The largest resolution whose bit is set among the stream's three bits; -1 for none.
		[[nodiscard]] int ResolutionOf(const int32 flags, const int32 small, const int32 middle, const int32 large)
		{
			// Checked from the largest down, so when several bits are set only the biggest
			// resolution is opened.
			if (flags & large)
			{
				return kinect1::Resolution640x480;
			}
			if (flags & middle)
			{
				return kinect1::Resolution320x240;
			}
			if (flags & small)
			{
				return kinect1::Resolution80x60;
			}
			return -1;
		}

		[[nodiscard]] bool IsSignalled(const HANDLE event)
		{
			// A zero timeout only polls, and a null handle counts as not signalled.
			return event && ::WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
		}

		void CloseEvent(HANDLE& event)
		{
			if (event)
			{
				::ResetEvent(event);
				::CloseHandle(event);
				// Nulled so that a later stop leaves the handle alone.
				event = nullptr;
			}
		}

		// Copies the frame's pixels into a destination of width x height pixels, as far as
		// both reach; the texture belongs to the frame and is only locked, never released.
		void CopyFramePixels(const kinect1::ImageFrame& frame, uint8* destination, const uint32 width, const uint32 height, const uint32 bytesPerPixel)
		{
			kinect1::IFrameTexture* texture = frame.texture;
			if (!texture)
			{
				return;
			}
			kinect1::SurfaceDesc desc = {};
			// Without a level description, the size comes from the frame's resolution code.
			if (FAILED(texture->GetLevelDesc(0, &desc)))
			{
				const Size size = ResolutionSize(frame.resolution);
				desc = { static_cast<UINT>(size.x), static_cast<UINT>(size.y) };
			}
			kinect1::LockedRect locked = {};
			if (FAILED(texture->LockRect(0, &locked, nullptr, 0)))
			{
				return;
			}
			if (locked.bits && locked.pitch > 0 && locked.size > 0)
			{
				// Never past the locked bytes, whatever the description says.
				const size_t pitch = static_cast<size_t>(locked.pitch);
				const size_t destinationPitch = static_cast<size_t>(width) * bytesPerPixel;
				// Rows are limited by the described height, the destination height and the whole
				// pitches the lock covers. Row bytes are limited by the described width, the
				// destination row and the source pitch. A 640-wide color frame copied into a
				// 320-wide image copies 1280 bytes of each row.
				const size_t rows = std::min<size_t>({ desc.height, height, static_cast<size_t>(locked.size) / pitch });
				const size_t rowBytes = std::min<size_t>({ static_cast<size_t>(desc.width) * bytesPerPixel, destinationPitch, pitch });
				for (size_t y = 0; y < rows; ++y)
				{
					std::memcpy(destination + y * destinationPitch, locked.bits + y * pitch, rowBytes);
				}
			}
			// Reached on every path after a successful lock, so the texture is always unlocked.
			texture->UnlockRect(0);
		}

		[[nodiscard]] Vec3 ToVec3(const kinect1::Vector4& v)
		{
			return Vec3(v.x, v.y, v.z);
		}

		// The rounded depth-image pixel and depth value used to choose bodies, at 320 x 240.
		[[nodiscard]] uint16 ChoiceDepth(const kinect1::Vector4& point)
		{
			// A point at or behind the sensor plane, with z at most float epsilon, gets depth 0.
			if (point.z <= 1.1920929e-7f)
			{
				return 0;
			}
			// Converts metres to millimetres, then multiplies by 8: 2.5 m gives 20000 and 4 m
			// gives 32000.
			return static_cast<uint16>(static_cast<int32>(point.z * 1000.0f) * 8);
		}
	}

	CKinectV1::~CKinectV1()
	{
		// stop shuts down the runtime and closes the events while the sensor still exists.
		stop();
		// The sensor's code lives in the library: release it first.
		m_sensor.reset();
		if (m_library)
		{
			::FreeLibrary(m_library);
		}
	}

	bool CKinectV1::init()
	{
		// The runtime's installed place or beside the program; never the working folder.
		m_library = ::LoadLibraryExW(L"kinect10.dll", nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
		if (!m_library)
		{
			Logger::WriteLiteral(LogLevel::Info, L"Kinect v1 は使用できません。");
			return false;
		}
		// The cast through void* turns the GetProcAddress results into the typed pointers.
		m_getSensorCount = reinterpret_cast<kinect1::GetSensorCountFunction>(reinterpret_cast<void*>(::GetProcAddress(m_library, "NuiGetSensorCount")));
		m_createSensorByIndex = reinterpret_cast<kinect1::CreateSensorByIndexFunction>(reinterpret_cast<void*>(::GetProcAddress(m_library, "NuiCreateSensorByIndex")));
		if (!m_getSensorCount || !m_createSensorByIndex)
		{
			Logger::WriteLiteral(LogLevel::Fail, L"Kinect v1: NuiGetSensorCount と NuiCreateSensorByIndex のロードに失敗しました。");
			Logger::WriteLiteral(LogLevel::Info, L"Kinect v1 は使用できません。");
			return false;
		}
		Logger::WriteLiteral(LogLevel::Info, L"Kinect v1 を使用できます。");
		return true;
	}

	bool CKinectV1::connect()
	{
		// When already connected, the existing sensor is kept.
		if (m_sensor)
		{
			return true;
		}
		if (!m_getSensorCount || !m_createSensorByIndex)
		{
			return false;
		}
		ComPtr<kinect1::ISensor> sensor;
		// Only the first sensor is used.
		if (FAILED(m_createSensorByIndex(0, sensor.put())) || !sensor)
		{
			return false;
		}
		m_sensor = std::move(sensor);
		Logger::WriteLiteral(LogLevel::Info, L"Kinect v1 に接続しました。");
		return true;
	}

	bool CKinectV1::hasSensor()
	{
		if (!m_getSensorCount)
		{
			return false;
		}
		int count = 0;
		return SUCCEEDED(m_getSensorCount(&count)) && count > 0;
	}

	bool CKinectV1::start(const int32 flags)
	{
		if (!connect())
		{
			return false;
		}
		// Streams from an earlier start are shut down first, so start can be called again with
		// other flags.
		stop();

		const int colorResolution = ResolutionOf(flags, KinectV1Flag::Color80x60, KinectV1Flag::Color320x240, KinectV1Flag::Color640x480);
		const int depthResolution = ResolutionOf(flags, KinectV1Flag::Depth80x60, KinectV1Flag::Depth320x240, KinectV1Flag::Depth640x480);
		const bool bodies = (flags & KinectV1Flag::Body) != 0;
		const bool bodyIndex = (flags & KinectV1Flag::BodyIndex) != 0;
		// Skeletons and body indices both need the depth stream.
		if (bodies && depthResolution < 0)
		{
			Logger::WriteLiteral(LogLevel::Fail, L"Body を取得するには Depth を有効にしてください。");
			return false;
		}
		if (bodyIndex && depthResolution < 0)
		{
			Logger::WriteLiteral(LogLevel::Fail, L"BodyIndex を取得するには Depth を有効にしてください。");
			return false;
		}

		DWORD runtimeFlags = 0;
		if (colorResolution >= 0)
		{
			runtimeFlags |= kinect1::UsesColor;
		}
		if (bodies)
		{
			runtimeFlags |= kinect1::UsesSkeleton;
		}
		if (depthResolution >= 0)
		{
			// Body indices need the runtime's combined depth-and-index flag in place of plain
			// depth.
			runtimeFlags |= bodyIndex ? kinect1::UsesDepthAndBodyIndex : kinect1::UsesDepth;
		}
		if (FAILED(m_sensor->Initialize(runtimeFlags)))
		{
			Logger::WriteLiteral(LogLevel::Fail, L"Kinect v1 の初期化に失敗しました。");
			return false;
		}

		// Manual-reset and created unsignalled. The events are handed to the runtime's stream
		// calls, and IsSignalled only polls them.
		m_colorEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
		m_depthEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
		m_skeletonEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);

		if (colorResolution >= 0)
		{
			// A failure here returns with m_started still false. The next start, or the
			// destructor, shuts the sensor down through stop.
			if (FAILED(m_sensor->ImageStreamOpen(kinect1::ImageColor, colorResolution, 0, 2, m_colorEvent, &m_colorStream)))
			{
				Logger::WriteLiteral(LogLevel::Fail, L"Kinect v1 Color の初期化に失敗");
				return false;
			}
			const Size size = ResolutionSize(colorResolution);
			// Opaque black until the first frame arrives.
			m_colorImage = Image(size.x, size.y, Color(0, 0, 0, 255));
		}
		if (depthResolution >= 0)
		{
			// The Body flag, not BodyIndex, chooses the combined depth-and-index image type.
			const int imageType = bodies ? kinect1::ImageDepthAndBodyIndex : kinect1::ImageDepth;
			if (FAILED(m_sensor->ImageStreamOpen(imageType, depthResolution, 0, 2, m_depthEvent, &m_depthStream)))
			{
				Logger::WriteLiteral(LogLevel::Fail, L"Kinect v1 Depth の初期化に失敗");
				return false;
			}
			if (flags & KinectV1Flag::NearMode)
			{
				m_sensor->ImageStreamSetFrameFlags(m_depthStream, kinect1::FrameFlagNearRange);
			}
			const Size size = ResolutionSize(depthResolution);
			// The depth buffer follows the depth resolution. The body-index buffer gets the same
			// size only when BodyIndex is asked for.
			m_depthData.resize(size.x, size.y, 0);
			if (bodyIndex)
			{
				m_bodyIndexData.resize(size.x, size.y, 0);
			}
		}
		if (bodies)
		{
			DWORD trackingFlags = 0;
			trackingFlags |= (flags & KinectV1Flag::NearMode) ? kinect1::TrackNearRange : 0;
			trackingFlags |= (flags & KinectV1Flag::SeatedMode) ? kinect1::TrackSeated : 0;
			if (FAILED(m_sensor->SkeletonTrackingEnable(m_skeletonEvent, trackingFlags)))
			{
				Logger::WriteLiteral(LogLevel::Fail, L"fail: NuiSkeletonTrackingEnable");
				return false;
			}
		}

		Logger::WriteLiteral(LogLevel::Info, L"Kinect を初期化しました。");
		m_started = true;
		// Set only after full success, so update does nothing after any failure.
		m_flags = flags;
		return true;
	}

	void CKinectV1::stop()
	{
		if (m_sensor)
		{
			// Each open event is reset before the runtime shuts down; afterwards all are closed
			// and every cache is emptied.
			for (const HANDLE event : { m_colorEvent, m_depthEvent, m_skeletonEvent })
			{
				if (event)
				{
					::ResetEvent(event);
				}
			}
			m_sensor->Shutdown();
		}
		CloseEvent(m_colorEvent);
		CloseEvent(m_depthEvent);
		CloseEvent(m_skeletonEvent);
		m_colorStream = nullptr;
		m_depthStream = nullptr;
		m_colorImage = Image();
		m_depthImage = Image();
		m_depthData.clear();
		m_bodyIndexData.clear();
		m_bodyIndexImage = Image();
		m_bodies = {};
		m_flags = 0;
		m_started = false;
	}

	void CKinectV1::update()
	{
		if (!m_started)
		{
			return;
		}
		updateColor();
		updateDepth();
		updateBodies();
	}

	void CKinectV1::updateColor()
	{
		if (!m_colorStream || !IsSignalled(m_colorEvent))
		{
			return;
		}
		// A zero timeout does not wait. The frame is released after the copy even when the copy
		// did nothing.
		kinect1::ImageFrame frame = {};
		if (FAILED(m_sensor->ImageStreamGetNextFrame(m_colorStream, 0, &frame)))
		{
			Logger::WriteLiteral(LogLevel::Fail, L"Fail GetNextFrame RGB");
			return;
		}
		CopyFramePixels(frame, m_colorImage.dataAsUint8(), static_cast<uint32>(m_colorImage.width()), static_cast<uint32>(m_colorImage.height()), sizeof(Color));
		if (FAILED(m_sensor->ImageStreamReleaseFrame(m_colorStream, &frame)))
		{
			Logger::WriteLiteral(LogLevel::Fail, L"Fail NuiImageStreamReleaseFrame");
			return;
		}
		// Swapping red and blue and forcing alpha to 255 turns the copied bytes into the Image's
		// pixel order.
		for (Color& pixel : m_colorImage)
		{
			std::swap(pixel.r, pixel.b);
			pixel.a = 255;
		}
		m_newColor = true;
	}

	void CKinectV1::updateDepth()
	{
		if (!m_depthStream || !IsSignalled(m_depthEvent))
		{
			return;
		}
		kinect1::ImageFrame frame = {};
		if (FAILED(m_sensor->ImageStreamGetNextFrame(m_depthStream, 0, &frame)))
		{
			Logger::WriteLiteral(LogLevel::Fail, L"Fail GetNextFrame Depth");
			return;
		}
		CopyFramePixels(frame, reinterpret_cast<uint8*>(m_depthData.data()), m_depthData.width(), m_depthData.height(), sizeof(uint16));
		if (FAILED(m_sensor->ImageStreamReleaseFrame(m_depthStream, &frame)))
		{
			Logger::WriteLiteral(LogLevel::Fail, L"Fail NuiImageStreamReleaseFrame");
			return;
		}
		m_newDepth = true;
		if (m_flags & KinectV1Flag::BodyIndex)
		{
			const uint16* depth = m_depthData.data();
			uint8* index = m_bodyIndexData.data();
			for (size_t i = 0; i < std::min(m_depthData.size(), m_bodyIndexData.size()); ++i)
			{
				// The low three bits of each depth value become its body index, 0 to 7.
				index[i] = static_cast<uint8>(depth[i] & 0x7);
			}
			m_newBodyIndex = true;
		}
		if (m_flags & KinectV1Flag::Body)
		{
			// Bodies are marked new with each depth frame, because the skeleton event is never
			// polled.
			m_newBody = true;
		}
	}

	void CKinectV1::updateBodies()
	{
		// Cleared on every update, so getBodies gives empty slots when skeletons are off or no
		// frame came.
		m_bodies = {};
		if (!(m_flags & KinectV1Flag::Body))
		{
			return;
		}
		if (FAILED(m_sensor->SkeletonGetNextFrame(0, &m_skeletonFrame)))
		{
			return;
		}
		const auto& skeletons = m_skeletonFrame.skeletons;
		const bool anyTracked = std::any_of(std::begin(skeletons), std::end(skeletons),
			[](const kinect1::SkeletonData& s) { return s.trackingState == kinect1::Tracked || s.trackingState == kinect1::PositionOnly; });
		// Smoothing runs only when at least one skeleton is tracked or has a position.
		if (!anyTracked || FAILED(m_sensor->TransformSmooth(&m_skeletonFrame, nullptr)))
		{
			return;
		}

		// The two nearest bodies, the nearer first.
		uint16 nearest = FarthestBodyDepth;
		uint16 second = FarthestBodyDepth;
		DWORD nearestId = 0;
		DWORD secondId = 0;
		for (const kinect1::SkeletonData& skeleton : skeletons)
		{
			if (skeleton.trackingState == kinect1::NotTracked)
			{
				continue;
			}
			const uint16 depth = ChoiceDepth(skeleton.position);
			// Keeps the two smallest choice depths, shifting the nearest down when a nearer one
			// comes. A body at or beyond FarthestBodyDepth is never chosen, and an unfilled id
			// stays 0.
			if (depth < nearest)
			{
				second = nearest;
				secondId = nearestId;
				nearest = depth;
				nearestId = skeleton.trackingId;
			}
			else if (depth < second)
			{
				second = depth;
				secondId = skeleton.trackingId;
			}
		}
		m_trackedIds[0] = nearestId;
		m_trackedIds[1] = secondId;
		// Hands the two chosen ids to the runtime.
		m_sensor->SkeletonSetTrackedSkeletons(m_trackedIds);

		// The bodies' depth points follow the depth image the user asked for.
		uint32 width = 640;
		uint32 height = 480;
		// Any other depth image size, or none, projects into 640 x 480.
		if (m_depthImage.size() == Size(80, 60) || m_depthImage.size() == Size(320, 240))
		{
			width = m_depthImage.width();
			height = m_depthImage.height();
		}
		for (const kinect1::SkeletonData& skeleton : skeletons)
		{
			if (skeleton.trackingId == 0)
			{
				continue;
			}
			// Second is tested first. Slot 1 holds the second nearest, slot 0 the nearest, and
			// every other skeleton is dropped.
			const int slot = skeleton.trackingId == secondId ? 1 : skeleton.trackingId == nearestId ? 0 : -1;
			if (slot < 0)
			{
				continue;
			}
			KinectV1Body body;
			for (int j = 0; j < kinect1::JointCount; ++j)
			{
				KinectV1Joint& joint = body.joints[j];
				joint.position = ToVec3(skeleton.joints[j]);
				joint.depthPoint = ProjectToDepth(skeleton.joints[j], width, height);
				const int state = skeleton.jointStates[j];
				// Any state other than tracked or position-only becomes 0.
				joint.trackingState = (state == kinect1::Tracked || state == kinect1::PositionOnly) ? state : 0;
			}
			body.trackingId = skeleton.trackingId;
			body.position = ToVec3(skeleton.position);
			body.depthPoint = ProjectToDepth(skeleton.position, width, height);
			m_bodies[slot] = body;
		}
	}

	Vec2 CKinectV1::ProjectToDepth(const kinect1::Vector4& point, const uint32 width, const uint32 height)
	{
		if (point.z <= 1.1920929e-7f)
		{
			return Vec2(0, 0);
		}
		// Scales by the image size relative to 320 x 240 and divides by depth. A point 0.5 m to
		// the right at 2 m lands at 160 + 0.5 * 285.63 / 2, about 231, in a 320-wide image. y is
		// subtracted because image rows grow downward.
		const float x = static_cast<float>(width / 2) + point.x * (static_cast<float>(width) / 320.0f) * 285.63f / point.z;
		const float y = static_cast<float>(height / 2) - point.y * (static_cast<float>(height) / 240.0f) * 285.63f / point.z;
		return Vec2(x, y);
	}

	bool CKinectV1::getColorFrameImage(Image& image)
	{
		if (m_colorImage.isEmpty())
		{
			return false;
		}
		image = m_colorImage;
		// Clears the new-frame flag and returns true whenever an image exists, whether or not it
		// is new.
		m_newColor = false;
		return true;
	}

	bool CKinectV1::getColorFrameTexture(DynamicTexture& texture)
	{
		return detail::UploadSensorImage(m_colorImage, texture, m_newColor);
	}

	bool CKinectV1::getDepthFrameImage(Image& image, const DepthColorFunction& toColor)
	{
		return detail::SensorDataImage(m_depthData, image, toColor, 3, m_newDepth);
	}

	bool CKinectV1::getDepthFrameTexture(DynamicTexture& texture, const DepthColorFunction& toColor)
	{
		return detail::UploadSensorData(m_depthData, m_depthImage, texture, toColor, 3, m_newDepth);
	}

	bool CKinectV1::getBodyIndexFrameImage(Image& image, const BodyIndexColorFunction& toColor)
	{
		return detail::SensorDataImage(m_bodyIndexData, image, toColor, 0, m_newBodyIndex);
	}

	bool CKinectV1::getBodyIndexFrameTexture(DynamicTexture& texture, const BodyIndexColorFunction& toColor)
	{
		return detail::UploadSensorData(m_bodyIndexData, m_bodyIndexImage, texture, toColor, 0, m_newBodyIndex);
	}

	bool CKinectV1::getBodies(KinectV1Bodies& bodies)
	{
		// Always succeeds, and slots with no chosen body keep their default values.
		bodies = m_bodies;
		m_newBody = false;
		return true;
	}

	int32 CKinectV1::getElevationAngle()
	{
		LONG degrees = 0;
		if (!m_started || FAILED(m_sensor->CameraElevationGetAngle(&degrees)))
		{
			return 0;
		}
		return degrees;
	}

	void CKinectV1::setElevationAngle(const int32 degrees)
	{
		if (m_started)
		{
			// The angle is clamped to ±27 degrees.
			m_sensor->CameraElevationSetAngle(std::clamp(degrees, -27, 27));
		}
	}

	Vec3 CKinectV1::getAccelerometer()
	{
		kinect1::Vector4 reading = {};
		// Gives the zero vector when not started or when the reading fails.
		if (!m_started || FAILED(m_sensor->AccelerometerGetCurrentReading(&reading)))
		{
			return Vec3(0, 0, 0);
		}
		return ToVec3(reading);
	}
}
