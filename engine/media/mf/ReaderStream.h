#pragma once
#include <atomic>
#include <list>
#include "engine/core/types/Types.h"
#include "engine/media/mf/MFFunctions.h"

namespace brx
{
	class IReader;

	// An engine reader as the framework's byte stream. Asynchronous reads are served in
	// order by a worker thread of its own. The reader stays the caller's and must outlive the stream.
	class ReaderStream final : public IMFAsyncCallback, public IMFByteStream
	{
	public:
		struct ReadRequest
		{
			// One reference held while queued.
			IMFAsyncResult* result = nullptr;

			BYTE* buffer = nullptr;

			ULONG count = 0;

			ULONG read = 0;

			QWORD position = 0;

			// A request dropped because the reader closed completes with a failure.
			HRESULT status = S_OK;
		};

		// Reference count 1.
		ReaderStream(IReader& reader, const MFFunctions& functions);

		ReaderStream(const ReaderStream&) = delete;

		ReaderStream& operator=(const ReaderStream&) = delete;

		// Needs an opened reader (else E_ABORT); starts the worker.
		HRESULT start();

		// Closes the stream and never touches the reader again, for a caller whose reader is about
		// to go while the framework may still hold the stream.
		void detach();

		// IUnknown
		STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
		STDMETHODIMP_(ULONG) AddRef() override;
		STDMETHODIMP_(ULONG) Release() override;

		// IMFByteStream
		STDMETHODIMP GetCapabilities(DWORD* capabilities) override;
		STDMETHODIMP GetLength(QWORD* length) override;
		STDMETHODIMP SetLength(QWORD length) override;
		STDMETHODIMP GetCurrentPosition(QWORD* position) override;
		STDMETHODIMP SetCurrentPosition(QWORD position) override;
		STDMETHODIMP IsEndOfStream(BOOL* endOfStream) override;
		STDMETHODIMP Read(BYTE* buffer, ULONG count, ULONG* read) override;
		STDMETHODIMP BeginRead(BYTE* buffer, ULONG count, IMFAsyncCallback* callback, IUnknown* state) override;
		STDMETHODIMP EndRead(IMFAsyncResult* result, ULONG* read) override;
		STDMETHODIMP Write(const BYTE* buffer, ULONG count, ULONG* written) override;
		STDMETHODIMP BeginWrite(const BYTE* buffer, ULONG count, IMFAsyncCallback* callback, IUnknown* state) override;
		STDMETHODIMP EndWrite(IMFAsyncResult* result, ULONG* written) override;
		STDMETHODIMP Seek(MFBYTESTREAM_SEEK_ORIGIN origin, LONGLONG offset, DWORD flags, QWORD* position) override;
		STDMETHODIMP Flush() override;
		STDMETHODIMP Close() override;

		// IMFAsyncCallback
		STDMETHODIMP GetParameters(DWORD* flags, DWORD* queue) override;
		STDMETHODIMP Invoke(IMFAsyncResult* result) override;

	private:
		~ReaderStream();

		[[nodiscard]] bool readerOpened() const;

		[[nodiscard]] int64 readerSize() const;

		static DWORD WINAPI WorkerEntry(void* self);

		void workerMain();

		// Reads at a position under the reader lock and leaves the current position after the bytes.
		ULONG readAt(QWORD position, BYTE* buffer, ULONG count);

		IReader& m_reader;

		const MFFunctions& m_functions;

		std::atomic<ULONG> m_references = 1;

		QWORD m_position = 0;

		CRITICAL_SECTION m_readerLock;

		HANDLE m_thread = nullptr;

		HANDLE m_wakeUp = nullptr;

		std::atomic<bool> m_stop = false;

		std::atomic<bool> m_detached = false;

		CRITICAL_SECTION m_requestLock;

		std::list<ReadRequest> m_pending;

		std::list<ReadRequest> m_completed;
	};
}
