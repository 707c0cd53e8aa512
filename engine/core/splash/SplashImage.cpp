#include "engine/core/splash/SplashImage.h"
#include <windows.h>
#include <wincodec.h>
#include "engine/data/resource/FileResource.h"

namespace brx::detail
{
	namespace
	{
		template <class Type>
		class ComPtr
		{
		public:
			ComPtr() = default;

			ComPtr(const ComPtr&) = delete;

			ComPtr& operator=(const ComPtr&) = delete;

			~ComPtr()
			{
				if (m_p)
				{
					m_p->Release();
				}
			}

			Type** out() noexcept { return &m_p; }

			Type* operator->() const noexcept { return m_p; }

			Type* get() const noexcept { return m_p; }

		private:
			Type* m_p = nullptr;
		};

		[[nodiscard]] SplashImage Decode(const uint8* data, const DWORD size)
		{
			SplashImage image;
			ComPtr<IWICImagingFactory> factory;
			if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(factory.out()))))
			{
				return image;
			}
			ComPtr<IWICStream> stream;
			ComPtr<IWICBitmapDecoder> decoder;
			ComPtr<IWICBitmapFrameDecode> frame;
			ComPtr<IWICFormatConverter> converter;
			if (FAILED(factory->CreateStream(stream.out()))
				|| FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(data), size))
				|| FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.out()))
				|| FAILED(decoder->GetFrame(0, frame.out()))
				|| FAILED(factory->CreateFormatConverter(converter.out()))
				|| FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppRGBA, WICBitmapDitherTypeNone, nullptr, 0.0, WICBitmapPaletteTypeCustom)))
			{
				return image;
			}
			UINT width = 0;
			UINT height = 0;
			if (FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0 || width > 8192 || height > 8192)
			{
				return image;
			}
			std::vector<uint8> pixels(size_t(width) * height * 4);
			if (FAILED(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(pixels.size()), pixels.data())))
			{
				return image;
			}
			image.width = static_cast<int32>(width);
			image.height = static_cast<int32>(height);
			image.rgba = std::move(pixels);
			return image;
		}
	}

	SplashImage LoadSplashImage(const String& path)
	{
		const Optional<FileResourceView> resource = FindFileResource(path);
		if (!resource || resource->size <= 0 || resource->size > 0x7FFFFFFF)
		{
			return {};
		}
		// WIC needs COM on the calling thread; the splash thread has nothing else that uses it.
		const HRESULT com = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
		SplashImage image = Decode(resource->data, static_cast<DWORD>(resource->size));
		if (SUCCEEDED(com))
		{
			::CoUninitialize();
		}
		return image;
	}

	void PremultiplyToBGRA(const uint8* rgba, uint8* bgra, const size_t count) noexcept
	{
		for (size_t i = 0; i < count; ++i, rgba += 4, bgra += 4)
		{
			const uint32 a = rgba[3];
			bgra[0] = static_cast<uint8>(rgba[2] * a / 255);
			bgra[1] = static_cast<uint8>(rgba[1] * a / 255);
			bgra[2] = static_cast<uint8>(rgba[0] * a / 255);
			bgra[3] = static_cast<uint8>(a);
		}
	}

	Point SplashPosition(const Size& screen, const Size& image) noexcept
	{
		return Point((screen.x - image.x) / 2, (screen.y - image.y) / 2);
	}
}
