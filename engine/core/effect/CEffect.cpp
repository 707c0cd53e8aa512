/*
 * Keeps effect groups in a handle table keyed by uint32 id, each group an EffectData with its
 * objects, speed, pause flag and last clock reading. Every method looks the group up first and
 * does nothing, or returns a default, when the lookup yields null. update reads the clock, turns
 * the microseconds since the group's previous reading into seconds scaled by speed, adds them to
 * each object's age, calls the object, and drops it once it reports it is done or grows too old.
 */
#include "engine/core/effect/CEffect.h"
#include <new>
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/logger/Logger.h"
#include "engine/core/profiler/IBrixProfiler.h"
#include "engine/core/time/Time.h"

namespace brx
{
	CEffect::CEffect()
		: m_groups(L"Effect"), m_clock(&Time::GetMicrosec) {}

	CEffect::~CEffect()
	{
		m_groups.clear();
	}

	bool CEffect::init()
	{
		// nothrow new yields null instead of throwing, so an out-of-memory failure is logged and
		// reported as false.
		auto data = std::shared_ptr<EffectData>(new (std::nothrow) EffectData());
		if (!data)
		{
			Logger::WriteLiteral(LogLevel::Fail, L"CEffect: Null Effect の作成に失敗しました。");
			return false;
		}
		m_groups.setNullData(std::move(data));
		return true;
	}

	uint32 CEffect::create()
	{
		auto data = std::shared_ptr<EffectData>(new (std::nothrow) EffectData());
		if (!data)
		{
			Logger::WriteLiteral(LogLevel::Fail, L"CEffect: Effect の作成に失敗しました。");
			// 0 is the failure id; release ignores it.
			return 0;
		}
		return m_groups.add(std::move(data));
	}

	void CEffect::release(const uint32 id)
	{
		// Id 0 is what create returns on failure, so releasing it neither touches the table nor
		// counts as a released asset.
		if (id == 0)
		{
			return;
		}
		m_groups.erase(id);
		// The profiler is asked only when an engine exists and has one.
		if (BrixEngine::Exists() && BrixEngine::GetProfiler())
		{
			BrixEngine::GetProfiler()->reportAssetRelease();
		}
	}

	EffectData* CEffect::group(const uint32 id)
	{
		// The table keeps the data alive for as long as the id is in it.
		return m_groups.get(id).get();
	}

	void CEffect::add(const uint32 id, std::unique_ptr<IEffect>&& effect)
	{
		EffectData* data = group(id);
		// A paused group, a missing group or an empty pointer leaves the effect unmoved in the
		// caller's pointer.
		if (!data || !effect || data->paused)
		{
			return;
		}
		data->elements.push_back(EffectData::Element{ std::move(effect), 0.0 });
	}

	void CEffect::pause(const uint32 id)
	{
		if (EffectData* data = group(id))
		{
			data->paused = true;
			// Zeroing the reading makes the next update measure no step at all.
			data->lastTime = 0;
		}
	}

	void CEffect::resume(const uint32 id)
	{
		if (EffectData* data = group(id))
		{
			data->paused = false;
		}
	}

	bool CEffect::isPaused(const uint32 id)
	{
		const EffectData* data = group(id);
		return data && data->paused;
	}

	size_t CEffect::getElementCount(const uint32 id)
	{
		const EffectData* data = group(id);
		return data ? data->elements.size() : 0;
	}

	double CEffect::getSpeed(const uint32 id)
	{
		const EffectData* data = group(id);
		return data ? data->speed : 1.0;
	}

	void CEffect::setSpeed(const uint32 id, const double speed)
	{
		if (EffectData* data = group(id))
		{
			data->speed = speed;
		}
	}

	void CEffect::update(const uint32 id)
	{
		EffectData* data = group(id);
		if (!data)
		{
			return;
		}
		const uint64 now = m_clock();
		int64 step = 0;
		// A new group, or one resumed before any update since its pause, has no previous
		// time to measure from: measured from the counter's origin, the step would age
		// every object past its end at once.
		if (!data->paused && data->lastTime != 0)
		{
			// At speed 0.5 with 16,667 µs since the last reading, step is 8,333 µs and each age
			// grows by 0.008333 s; a negative speed gives a negative step.
			step = static_cast<int64>(static_cast<double>(now - data->lastTime) * data->speed);
		}
		data->lastTime = now;

		auto& elements = data->elements;
		for (size_t i = 0; i < elements.size();)
		{
			EffectData::Element& element = elements[i];
			element.time += static_cast<double>(step) / 1'000'000.0;
			bool keep = true;
			// Ages over 10 s are dropped without a call; negative ages, reached only through a
			// negative speed, are kept without a call.
			if (element.time > MaxLifeTime)
			{
				keep = false;
			}
			else if (element.time >= 0.0)
			{
				keep = element.effect->update(element.time);
			}
			if (keep)
			{
				++i;
			}
			else
			{
				// i stays put, because the next element moves into slot i; the order of the rest
				// is kept.
				elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(i));
			}
		}
	}

	void CEffect::clear(const uint32 id)
	{
		if (EffectData* data = group(id))
		{
			data->elements.clear();
		}
	}

	void CEffect::setClock(std::function<uint64()> clock)
	{
		m_clock = std::move(clock);
	}
}
