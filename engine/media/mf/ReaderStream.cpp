/*
 * Exposes an IReader as a readable, seekable byte stream. Read serves the caller directly.
 * BeginRead queues a request, which a worker thread launched by start serves in order; the worker
 * then moves the request to the completed list and runs its callback, from which EndRead returns
 * the byte count and status. m_readerLock guards the reader and m_position, and m_requestLock
 * guards both lists. Close and detach stop the worker and release the queued results; after
 * detach, reads return nothing and the size is zero.
 */
#include "engine/media/mf/ReaderStream.h"
#include <algorithm>
#include <mferror.h>
#include "engine/data/io/IReader.h"

namespace brx
{
	namespace
	{
		// Both locks are only ever held alone, so no order between them is needed.
		class Lock
		{
		public:
			// Holds the critical section for the enclosing scope; copying is deleted, so each
			// scope leaves it exactly once.
			explicit Lock(CRITICAL_SECTION& section)
				: m_section(section)
			{
				::EnterCriticalSection(&m_section);
			}

			~Lock()
			{
				::LeaveCriticalSection(&m_section);
			}

			Lock(const Lock&) = delete;

			Lock& operator=(const Lock&) = delete;

		private:
			CRITICAL_SECTION& m_section;
		};

		// Drops the reference each request holds on its async result. Only Close calls this, under
		// m_requestLock.
		void ReleaseAll(std::list<ReaderStream::ReadRequest>& requests)
		{
			for (ReaderStream::ReadRequest& request : requests)
			{
				request.result->Release();
			}
			requests.clear();
		}
	}

	ReaderStream::ReaderStream(IReader& reader, const MFFunctions& functions)
		: m_reader(reader)
		, m_functions(functions)
	{
		::InitializeCriticalSection(&m_readerLock);
		::InitializeCriticalSection(&m_requestLock);
	}

	ReaderStream::~ReaderStream()
	{
		// Close runs first, so the worker has exited before the critical sections it uses are
		// deleted.
		Close();
		::DeleteCriticalSection(&m_requestLock);
		::DeleteCriticalSection(&m_readerLock);
	}

	HRESULT ReaderStream::start()
	{
		// A closed reader refuses to start, and a second call while the worker is running does
		// nothing.
		if (!readerOpened())
		{
			return E_ABORT;
		}
		if (m_thread)
		{
			return S_OK;
		}
		m_stop = false;
		// An auto-reset event: signals sent while the worker is busy merge into one, which is why
		// the worker drains the whole queue each time it wakes.
		m_wakeUp = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
		if (!m_wakeUp)
		{
			return HRESULT_FROM_WIN32(::GetLastError());
		}
		m_thread = ::CreateThread(nullptr, 0, &ReaderStream::WorkerEntry, this, 0, nullptr);
		if (!m_thread)
		{
			// The event is closed as well, so a later start begins from scratch.
			const HRESULT hr = HRESULT_FROM_WIN32(::GetLastError());
			::CloseHandle(m_wakeUp);
			m_wakeUp = nullptr;
			return hr;
		}
		return S_OK;
	}

	STDMETHODIMP ReaderStream::QueryInterface(REFIID iid, void** object)
	{
		if (!object)
		{
			return E_POINTER;
		}
		// IUnknown maps to the IMFAsyncCallback base, so every IUnknown query returns the same
		// pointer.
		if (iid == IID_IUnknown || iid == IID_IMFAsyncCallback)
		{
			*object = static_cast<IMFAsyncCallback*>(this);
		}
		else if (iid == IID_IMFByteStream)
		{
			*object = static_cast<IMFByteStream*>(this);
		}
		else
		{
			*object = nullptr;
			return E_NOINTERFACE;
		}
		AddRef();
		return S_OK;
	}

	STDMETHODIMP_(ULONG) ReaderStream::AddRef()
	{
		return ++m_references;
	}

	STDMETHODIMP_(ULONG) ReaderStream::Release()
	{
		// Reaching zero deletes the stream, and its destructor waits for the worker, so the final
		// Release must not come from the worker thread.
		const ULONG count = --m_references;
		if (count == 0)
		{
			delete this;
		}
		return count;
	}

	STDMETHODIMP ReaderStream::GetCapabilities(DWORD* capabilities)
	{
		if (!capabilities)
		{
			return E_POINTER;
		}
		if (!readerOpened())
		{
			return E_HANDLE;
		}
		*capabilities = MFBYTESTREAM_IS_READABLE | MFBYTESTREAM_IS_SEEKABLE;
		return S_OK;
	}

	STDMETHODIMP ReaderStream::GetLength(QWORD* length)
	{
		if (!length)
		{
			return E_POINTER;
		}
		*length = static_cast<QWORD>(readerSize());
		return S_OK;
	}

	STDMETHODIMP ReaderStream::SetLength(QWORD)
	{
		return E_NOTIMPL;
	}

	STDMETHODIMP ReaderStream::GetCurrentPosition(QWORD* position)
	{
		if (!position)
		{
			return E_POINTER;
		}
		*position = m_position;
		return S_OK;
	}

	STDMETHODIMP ReaderStream::SetCurrentPosition(const QWORD position)
	{
		QWORD moved = 0;
		const QWORD size = static_cast<QWORD>(readerSize());
		// The position is capped at the size, and the moved count is discarded.
		return Seek(msoBegin, static_cast<LONGLONG>(std::min(position, size)), 0, &moved);
	}

	STDMETHODIMP ReaderStream::IsEndOfStream(BOOL* endOfStream)
	{
		if (!endOfStream)
		{
			return E_POINTER;
		}
		*endOfStream = m_position >= static_cast<QWORD>(readerSize());
		return S_OK;
	}

	ULONG ReaderStream::readAt(const QWORD position, BYTE* buffer, const ULONG count)
	{
		// The reader call and the position update happen under one lock. A negative result from
		// the reader counts as 0 bytes.
		Lock lock(m_readerLock);
		if (m_detached)
		{
			return 0;
		}
		const int64 read = m_reader.read(buffer, static_cast<int64>(position), static_cast<int64>(count));
		const ULONG done = static_cast<ULONG>(std::max<int64>(read, 0));
		// The position moves past the bytes read: reading 100 bytes at 4000 leaves it at 4100.
		m_position = position + done;
		return done;
	}

	STDMETHODIMP ReaderStream::Read(BYTE* buffer, const ULONG count, ULONG* read)
	{
		if (!buffer || !read)
		{
			return E_POINTER;
		}
		if (!readerOpened())
		{
			return E_HANDLE;
		}
		QWORD position;
		{
			Lock lock(m_readerLock);
			position = m_position;
		}
		*read = readAt(position, buffer, count);
		return S_OK;
	}

	STDMETHODIMP ReaderStream::BeginRead(BYTE* buffer, const ULONG count, IMFAsyncCallback* callback, IUnknown* state)
	{
		if (!buffer || !callback)
		{
			return E_POINTER;
		}
		IMFAsyncResult* result = nullptr;
		// The result carries the caller's callback and state. The queues own this reference until
		// EndRead or Close releases it.
		const HRESULT hr = m_functions.MFCreateAsyncResult(nullptr, callback, state, &result);
		if (FAILED(hr))
		{
			return hr;
		}
		{
			Lock lock(m_requestLock);
			m_pending.push_back({ result, buffer, count, 0, m_position, S_OK });
		}
		::SetEvent(m_wakeUp);
		return S_OK;
	}

	STDMETHODIMP ReaderStream::EndRead(IMFAsyncResult* result, ULONG* read)
	{
		if (!result || !read)
		{
			return E_POINTER;
		}
		Lock lock(m_requestLock);
		// A result that is unknown or already ended is not found and fails with E_FAIL, so each
		// completed request can be ended only once.
		const auto it = std::find_if(m_completed.begin(), m_completed.end(), [result](const ReadRequest& r) { return r.result == result; });
		if (it == m_completed.end())
		{
			return E_FAIL;
		}
		*read = it->read;
		const HRESULT status = it->status;
		// Releases the reference that MFCreateAsyncResult gave in BeginRead.
		it->result->Release();
		m_completed.erase(it);
		return status;
	}

	STDMETHODIMP ReaderStream::Write(const BYTE*, ULONG, ULONG*)
	{
		return E_NOTIMPL;
	}

	STDMETHODIMP ReaderStream::BeginWrite(const BYTE*, ULONG, IMFAsyncCallback*, IUnknown*)
	{
		return E_NOTIMPL;
	}

	STDMETHODIMP ReaderStream::EndWrite(IMFAsyncResult*, ULONG*)
	{
		return E_NOTIMPL;
	}

	STDMETHODIMP ReaderStream::Seek(const MFBYTESTREAM_SEEK_ORIGIN origin, const LONGLONG offset, DWORD, QWORD* position)
	{
		Lock lock(m_readerLock);
		LONGLONG target;
		if (origin == msoBegin)
		{
			target = offset;
		}
		else if (origin == msoCurrent)
		{
			target = static_cast<LONGLONG>(m_position) + offset;
		}
		else
		{
			return E_INVALIDARG;
		}
		const LONGLONG size = readerSize();
		// Targets are clamped into the stream: with a 500-byte reader, -20 gives 0 and 900 gives
		// 500.
		m_position = static_cast<QWORD>(std::clamp<LONGLONG>(target, 0, size));
		if (position)
		{
			*position = m_position;
		}
		return S_OK;
	}

	STDMETHODIMP ReaderStream::Flush()
	{
		return E_NOTIMPL;
	}

	STDMETHODIMP ReaderStream::Close()
	{
		{
			// Pending requests are released without being served, so their callbacks never run.
			Lock lock(m_requestLock);
			ReleaseAll(m_pending);
			ReleaseAll(m_completed);
		}
		if (m_thread)
		{
			// m_stop is set before the signal so the worker sees it on waking. The wait makes sure
			// the worker has left before the handles close.
			m_stop = true;
			::SetEvent(m_wakeUp);
			::WaitForSingleObject(m_thread, INFINITE);
			::CloseHandle(m_thread);
			::CloseHandle(m_wakeUp);
			m_thread = nullptr;
			m_wakeUp = nullptr;
		}
		if (readerOpened())
		{
			Lock lock(m_readerLock);
			m_position = 0;
		}
		return S_OK;
	}

	void ReaderStream::detach()
	{
		Close();
		// This is set after Close, so Close still sees the reader as open and resets the position.
		// From here on, reads give 0 bytes and the size is 0.
		m_detached = true;
	}

	bool ReaderStream::readerOpened() const
	{
		return !m_detached && m_reader.isOpened();
	}

	int64 ReaderStream::readerSize() const
	{
		return m_detached ? 0 : std::max<int64>(m_reader.size(), 0);
	}

	STDMETHODIMP ReaderStream::GetParameters(DWORD*, DWORD*)
	{
		return E_NOTIMPL;
	}

	STDMETHODIMP ReaderStream::Invoke(IMFAsyncResult* result)
	{
		// Requests are served by the worker and never travel as result objects, so
		// a call that does not carry both a caller's result and an object is refused.
		if (!result)
		{
			return E_POINTER;
		}
		IUnknown* state = nullptr;
		if (FAILED(result->GetState(&state)) || !state)
		{
			return E_FAIL;
		}
		IMFAsyncResult* callerResult = nullptr;
		const HRESULT hr = state->QueryInterface(IID_IMFAsyncResult, reinterpret_cast<void**>(&callerResult));
		state->Release();
		if (FAILED(hr))
		{
			return E_FAIL;
		}
		IUnknown* object = nullptr;
		if (FAILED(callerResult->GetObject(&object)) || !object)
		{
			callerResult->Release();
			return E_FAIL;
		}
		// Only the object's presence matters; the reference GetObject added is dropped at once.
		object->Release();
		// The caller's result is completed as failed through its own callback.
		callerResult->SetStatus(E_FAIL);
		m_functions.MFInvokeCallback(callerResult);
		callerResult->Release();
		return S_OK;
	}

	DWORD WINAPI ReaderStream::WorkerEntry(void* self)
	{
		static_cast<ReaderStream*>(self)->workerMain();
		return 0;
	}

	void ReaderStream::workerMain()
	{
		for (;;)
		{
			// Any wait outcome other than a signal, or a stop request, ends the thread.
			if (::WaitForSingleObject(m_wakeUp, INFINITE) != WAIT_OBJECT_0 || m_stop)
			{
				return;
			}
			// A signal left over from a request served in an earlier round finds nothing here.
			for (;;)
			{
				ReadRequest request;
				{
					Lock lock(m_requestLock);
					// m_stop is checked under the lock before each request, so Close halts the
					// drain between two reads.
					if (m_pending.empty() || m_stop)
					{
						break;
					}
					request = m_pending.front();
					m_pending.pop_front();
				}
				// The caller waits for its callback whatever happens here: a read that
				// threw is answered as a failed read, and the next request is served.
				try
				{
					if (readerOpened())
					{
						request.read = readAt(request.position, request.buffer, request.count);
					}
					else
					{
						request.status = MF_E_INVALIDREQUEST;
					}
				}
				catch (...)
				{
					request.read = 0;
					request.status = E_FAIL;
				}
				// The status is set on the result and is also kept in the stored request, which
				// EndRead returns.
				request.result->SetStatus(request.status);
				IMFAsyncResult* result = request.result;
				// This extra reference keeps the result alive through the callback, even after
				// EndRead inside the callback has released the queue's reference.
				result->AddRef();
				try
				{
					Lock lock(m_requestLock);
					// The request is stored before the callback runs, so EndRead called from the
					// callback can find it.
					m_completed.push_back(request);
				}
				catch (...)
				{
					// EndRead then finds no result and fails the read; the queue's reference goes here.
					request.result->Release();
				}
				m_functions.MFInvokeCallback(result);
				result->Release();
			}
		}
	}
}
