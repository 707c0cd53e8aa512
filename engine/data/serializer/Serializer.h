#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <cereal/cereal.hpp>
#include "engine/data/io/IWriter.h"
#include "engine/data/memory/MemoryWriter.h"

namespace brx
{
	// A cereal binary output archive whose bytes go to an engine writer made with it.
	// Values are written raw in the machine's byte order, as cereal's own binary archive does.
	template <class Writer>
	class Serializer : public cereal::OutputArchive<Serializer<Writer>, cereal::AllowEmptyClassElision>
	{
	public:
		static_assert(std::is_base_of_v<IWriter, Writer>);

		Serializer()
			: cereal::OutputArchive<Serializer<Writer>, cereal::AllowEmptyClassElision>(this)
			, m_writer(std::make_shared<Writer>()) {}

		// Null when the sink is not a Writer.
		[[nodiscard]] std::shared_ptr<Writer> getWriter() const
		{
			return std::dynamic_pointer_cast<Writer>(m_writer);
		}

		// cereal's raw output hook. A short write throws, as cereal's binary archive does,
		// so a snapshot is never silently cut.
		void saveBinary(const void* data, const size_t size)
		{
			if (size == 0)
			{
				return;
			}
			const size_t written = m_writer->write(data, size);
			if (written != size)
			{
				throw cereal::Exception("Failed to write " + std::to_string(size) + " bytes to output stream! Wrote " + std::to_string(written));
			}
		}

	private:
		std::shared_ptr<IWriter> m_writer;
	};

	template <class Writer, class Type>
		requires std::is_arithmetic_v<Type>
	inline void CEREAL_SAVE_FUNCTION_NAME(Serializer<Writer>& archive, const Type& value)
	{
		archive.saveBinary(std::addressof(value), sizeof(value));
	}

	template <class Writer, class Type>
	inline void CEREAL_SERIALIZE_FUNCTION_NAME(Serializer<Writer>& archive, cereal::NameValuePair<Type>& pair)
	{
		archive(pair.value);
	}

	template <class Writer, class Type>
	inline void CEREAL_SERIALIZE_FUNCTION_NAME(Serializer<Writer>& archive, cereal::SizeTag<Type>& tag)
	{
		archive(tag.size);
	}

	template <class Writer, class Type>
	inline void CEREAL_SAVE_FUNCTION_NAME(Serializer<Writer>& archive, const cereal::BinaryData<Type>& data)
	{
		archive.saveBinary(data.data, static_cast<size_t>(data.size));
	}
}

CEREAL_REGISTER_ARCHIVE(brx::Serializer<brx::MemoryWriter>)
