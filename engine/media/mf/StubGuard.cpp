#include "engine/media/mf/StubGuard.h"
#include <mutex>

namespace brx::detail
{
	namespace
	{
		// The code the system's stub exports raise.
		constexpr DWORD StubExceptionCode = 0x80000100;

		struct Guard
		{
			void* jump[5] = {};

			bool active = false;
		};

		thread_local Guard CurrentGuard;

		// Runs on the guarded thread after the handler has moved it here; the jump
		// leaves the stub's frames behind, which hold no resources of ours.
		[[noreturn]] void ReturnToGuard()
		{
			__builtin_longjmp(CurrentGuard.jump, 1);
		}

		LONG CALLBACK StubHandler(EXCEPTION_POINTERS* info)
		{
			if (!CurrentGuard.active || info->ExceptionRecord->ExceptionCode != StubExceptionCode)
			{
				return EXCEPTION_CONTINUE_SEARCH;
			}
			CONTEXT& context = *info->ContextRecord;
#ifdef _WIN64
			// A fresh, aligned frame below the faulting one, as if ReturnToGuard had been called.
			context.Rsp = ((context.Rsp - 256) & ~static_cast<DWORD64>(15)) - 8;
			context.Rip = reinterpret_cast<DWORD64>(&ReturnToGuard);
#else
			context.Esp = ((context.Esp - 256) & ~static_cast<DWORD>(15)) - 4;
			context.Eip = reinterpret_cast<DWORD>(&ReturnToGuard);
#endif
			return EXCEPTION_CONTINUE_EXECUTION;
		}
	}

	HRESULT CallGuardingStubs(const std::function<HRESULT()>& call)
	{
		static std::once_flag installed;
		std::call_once(installed, [] { ::AddVectoredExceptionHandler(1, &StubHandler); });
		if (CurrentGuard.active)
		{
			return call();
		}
		if (__builtin_setjmp(CurrentGuard.jump) != 0)
		{
			CurrentGuard.active = false;
			return E_NOTIMPL;
		}
		CurrentGuard.active = true;
		const HRESULT hr = call();
		CurrentGuard.active = false;
		return hr;
	}
}
