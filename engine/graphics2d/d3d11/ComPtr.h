#pragma once
#include <utility>
#include <unknwn.h>

namespace brx
{
	// Owns one reference to a COM object; copies add a reference.
	template <class Type>
	class ComPtr
	{
	public:
		ComPtr() noexcept = default;

		// Takes a reference the caller already owns.
		explicit ComPtr(Type* p) noexcept
			: m_p(p) {}

		ComPtr(const ComPtr& other) noexcept
			: m_p(other.m_p)
		{
			if (m_p)
			{
				m_p->AddRef();
			}
		}

		ComPtr(ComPtr&& other) noexcept
			: m_p(std::exchange(other.m_p, nullptr)) {}

		ComPtr& operator=(ComPtr other) noexcept
		{
			std::swap(m_p, other.m_p);
			return *this;
		}

		~ComPtr()
		{
			reset();
		}

		void reset() noexcept
		{
			if (Type* p = std::exchange(m_p, nullptr))
			{
				p->Release();
			}
		}

		// For creation functions: drops the old reference and receives a new one.
		[[nodiscard]] Type** put() noexcept
		{
			reset();
			return &m_p;
		}

		[[nodiscard]] void** putVoid() noexcept
		{
			return reinterpret_cast<void**>(put());
		}

		[[nodiscard]] Type* get() const noexcept { return m_p; }

		Type* operator->() const noexcept { return m_p; }

		explicit operator bool() const noexcept { return m_p != nullptr; }

	private:
		Type* m_p = nullptr;
	};
}
