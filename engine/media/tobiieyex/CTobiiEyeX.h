#pragma once
#include <atomic>
#include <windows.h>
#include "engine/core/types/Optional.h"
#include "engine/media/tobiieyex/IBrixTobiiEyeX.h"

namespace brx
{
	namespace detail
	{
		// A value the client library's threads write and the game thread copies, guarded by
		// a spin lock held only for the copy.
		template <class Type>
		class SpinLockedValue
		{
		public:
			void store(const Type& value)
			{
				lock();
				m_value = value;
				m_locked.clear(std::memory_order_release);
			}

			[[nodiscard]] Type load()
			{
				lock();
				const Type value = m_value;
				m_locked.clear(std::memory_order_release);
				return value;
			}

		private:
			std::atomic_flag m_locked = ATOMIC_FLAG_INIT;

			Type m_value{};

			void lock()
			{
				while (m_locked.test_and_set(std::memory_order_acquire))
				{
					YieldProcessor();
				}
			}
		};
	}

	class CTobiiEyeX final : public IBrixTobiiEyeX
	{
	public:
		CTobiiEyeX() = default;

		CTobiiEyeX(const CTobiiEyeX&) = delete;

		CTobiiEyeX& operator=(const CTobiiEyeX&) = delete;

		~CTobiiEyeX() override;

		bool load() override;

		bool connect() override;

		void disconnect() override;

		bool update() override;

		[[nodiscard]] eyex::ContextHandle getContext() const override { return m_context; }

		[[nodiscard]] const eyex::Functions* getFunctions() const override { return &m_functions; }

		void onUserPresence(bool present) override;

		void onDisplaySize(const eyex::Size2& size) override { m_displaySize.store(size); }

		void onScreenBounds(const eyex::Size2& bounds) override { m_screenBounds.store(bounds); }

		void onEyePosition(const eyex::EyePositionRecord& record) override;

		void onGazePoint(const eyex::GazePointRecord& record) override;

		void onFixation(const eyex::FixationRecord& record) override;

		[[nodiscard]] bool isAvailable() override;

		[[nodiscard]] bool hasData() const override { return m_newData; }

		bool getState(EyeXState& state) override;

		// The client library's handlers; they reach the component through the engine.
		static void __cdecl connectionStateHandler(int32_t state, void* user);

		static void __cdecl snapshotCommitted(eyex::Handle asyncData, void* user);

		static void __cdecl stateHandler(eyex::Handle asyncData, void* user);

		static void __cdecl eventHandler(eyex::Handle asyncData, void* user);

	private:
		HMODULE m_library = nullptr;

		eyex::Functions m_functions = {};

		Optional<bool> m_libraryLoaded;

		double m_scaleFactor = 1.0;

		bool m_contextInitialized = false;

		bool m_connected = false;

		eyex::ContextHandle m_context = nullptr;

		std::atomic<bool> m_userPresent{ false };

		detail::SpinLockedValue<eyex::Size2> m_displaySize;

		detail::SpinLockedValue<eyex::Size2> m_screenBounds;

		detail::SpinLockedValue<eyex::EyePositionRecord> m_eyePosition;

		detail::SpinLockedValue<eyex::GazePointRecord> m_gazePoint;

		detail::SpinLockedValue<eyex::FixationRecord> m_fixation;

		std::atomic<double> m_newestTimestamp{ 0.0 };

		// Counts records stored at the newest timestamp or later. One event brings up to three
		// records with one timestamp, so the timestamp alone cannot tell whether the last of
		// them was published.
		std::atomic<uint64> m_generation{ 0 };

		uint64 m_publishedGeneration = 0;

		std::atomic<bool> m_presenceChanged{ false };

		bool m_newData = false;

		EyeXState m_state;

		bool initContext();

		bool initGlobalInteractorSnapshot();

		void raiseNewestTimestamp(double timestamp);
	};
}
