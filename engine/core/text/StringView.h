/*
 * Non-owning pointer-and-length view of UTF-16 code units. Its constexpr constructors let views of
 * literals be built at compile time.
 */
#pragma once
#include "engine/core/types/Types.h"

namespace brx
{
	class String;

	// A read-only window on UTF-16 text owned elsewhere; it must not outlive that text.
	class StringView
	{
	public:
		constexpr StringView() noexcept = default;

		constexpr StringView(const wchar_t* text) noexcept
			: m_data(text), m_length(countLength(text)) {}

		constexpr StringView(const wchar_t* text, uint32 length) noexcept
			: m_data(text), m_length(length) {}

		StringView(const String& text) noexcept;

		[[nodiscard]] constexpr const wchar_t* data() const noexcept { return m_data; }

		[[nodiscard]] constexpr uint32 length() const noexcept { return m_length; }

		[[nodiscard]] constexpr uint32 size() const noexcept { return m_length; }

		[[nodiscard]] constexpr bool isEmpty() const noexcept { return m_length == 0; }

		// No bounds check: index must be below length().
		[[nodiscard]] constexpr wchar_t operator[](uint32 index) const noexcept { return m_data[index]; }

		[[nodiscard]] constexpr const wchar_t* begin() const noexcept { return m_data; }

		[[nodiscard]] constexpr const wchar_t* end() const noexcept { return m_data + m_length; }

	private:
		// Counts units up to the terminating L'\0'. A null pointer counts as 0, so
		// StringView(nullptr) is an empty view.
		static constexpr uint32 countLength(const wchar_t* text) noexcept
		{
			uint32 length = 0;
			if (text)
			{
				while (text[length] != L'\0')
				{
					++length;
				}
			}
			return length;
		}

		const wchar_t* m_data = nullptr;

		uint32 m_length = 0;
	};
}
