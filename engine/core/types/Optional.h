/*
 * Optional value with its own exception type and empty marker. Every value is created through
 * construct, which placement-news into m_storage and only then sets m_engaged. Every value is
 * ended through reset, and assign picks assignment or construction by the flag. value() throws
 * bad_optional_access when empty, while operator* and operator-> trust the caller.
 */
#pragma once
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace brx
{
	class bad_optional_access : public std::logic_error
	{
	public:
		bad_optional_access()
			: std::logic_error("bad Optional access") {}
	};

	struct None_t
	{
		// An explicit constructor from int keeps a bare {} from converting to None_t, so Optional
		// x = {} stays the default constructor.
		explicit constexpr None_t(int) noexcept {}
	};

	inline constexpr None_t none{ 0 };

	// A value that may be absent: a flag, then storage for one Type that holds a
	// live value only while the flag is set.
	template <class Type>
	class Optional
	{
	public:
		using value_type = Type;

		Optional() noexcept {}

		Optional(None_t) noexcept {}

		Optional(const Type& value)
		{
			construct(value);
		}

		Optional(Type&& value)
		{
			construct(std::move(value));
		}

		Optional(const Optional& other)
		{
			if (other.m_engaged)
			{
				construct(*other.ptr());
			}
		}

		// The source keeps its flag and holds a moved-from value afterwards.
		Optional(Optional&& other) noexcept(std::is_nothrow_move_constructible_v<Type>)
		{
			if (other.m_engaged)
			{
				construct(std::move(*other.ptr()));
			}
		}

		~Optional()
		{
			reset();
		}

		Optional& operator=(None_t) noexcept
		{
			reset();
			return *this;
		}

		Optional& operator=(const Optional& other)
		{
			if (this != &other)
			{
				if (other.m_engaged)
				{
					assign(*other.ptr());
				}
				else
				{
					reset();
				}
			}
			return *this;
		}

		Optional& operator=(Optional&& other) noexcept(std::is_nothrow_move_constructible_v<Type> && std::is_nothrow_move_assignable_v<Type>)
		{
			if (this != &other)
			{
				if (other.m_engaged)
				{
					assign(std::move(*other.ptr()));
				}
				else
				{
					reset();
				}
			}
			return *this;
		}

		Optional& operator=(const Type& value)
		{
			assign(value);
			return *this;
		}

		Optional& operator=(Type&& value)
		{
			assign(std::move(value));
			return *this;
		}

		template <class... Args>
		Type& emplace(Args&&... args)
		{
			// The old value is destroyed first, so if the new construction throws, the Optional is
			// left empty.
			reset();
			construct(std::forward<Args>(args)...);
			return *ptr();
		}

		void reset() noexcept
		{
			if (m_engaged)
			{
				// The flag is cleared after the destructor. reset on an empty Optional does
				// nothing, so the destructor may always call it.
				ptr()->~Type();
				m_engaged = false;
			}
		}

		[[nodiscard]] bool has_value() const noexcept { return m_engaged; }

		[[nodiscard]] explicit operator bool() const noexcept { return m_engaged; }

		[[nodiscard]] Type& value() &
		{
			check();
			return *ptr();
		}

		[[nodiscard]] const Type& value() const&
		{
			check();
			return *ptr();
		}

		[[nodiscard]] Type&& value() &&
		{
			check();
			return std::move(*ptr());
		}

		template <class Default>
		[[nodiscard]] Type value_or(Default&& defaultValue) const&
		{
			// Returns a copy: the stored value when engaged, otherwise defaultValue converted to
			// Type.
			return m_engaged ? *ptr() : static_cast<Type>(std::forward<Default>(defaultValue));
		}

		// Unchecked access, for callers that tested the flag.
		[[nodiscard]] Type& operator*() & noexcept { return *ptr(); }

		[[nodiscard]] const Type& operator*() const& noexcept { return *ptr(); }

		[[nodiscard]] Type* operator->() noexcept { return ptr(); }

		[[nodiscard]] const Type* operator->() const noexcept { return ptr(); }

		[[nodiscard]] friend bool operator==(const Optional& a, const Optional& b)
		{
			if (a.m_engaged != b.m_engaged)
			{
				return false;
			}
			// Two empty Optionals are equal, and Type's == runs only when both hold values.
			return !a.m_engaged || (*a.ptr() == *b.ptr());
		}

		[[nodiscard]] friend bool operator==(const Optional& a, None_t) noexcept
		{
			return !a.m_engaged;
		}

	private:
		bool m_engaged = false;

		alignas(Type) unsigned char m_storage[sizeof(Type)];

		// launder gives a usable pointer to the object that placement-new created in the byte
		// array.
		Type* ptr() noexcept { return std::launder(reinterpret_cast<Type*>(m_storage)); }

		const Type* ptr() const noexcept { return std::launder(reinterpret_cast<const Type*>(m_storage)); }

		void check() const
		{
			if (!m_engaged)
			{
				throw bad_optional_access();
			}
		}

		template <class... Args>
		void construct(Args&&... args)
		{
			::new (static_cast<void*>(m_storage)) Type(std::forward<Args>(args)...);
			// Set only after the constructor returns, so a throwing constructor leaves the
			// Optional empty.
			m_engaged = true;
		}

		template <class Value>
		void assign(Value&& value)
		{
			if (m_engaged)
			{
				*ptr() = std::forward<Value>(value);
			}
			else
			{
				construct(std::forward<Value>(value));
			}
		}
	};
}
