#pragma once
#include <functional>
#include <windows.h>

namespace brx::detail
{
	// Calls an entry point that the system may export only as an unimplemented stub, whose
	// call raises an exception that would end the process. Such a call returns E_NOTIMPL
	// instead; the stub raises before doing any work, so nothing is left half done.
	[[nodiscard]] HRESULT CallGuardingStubs(const std::function<HRESULT()>& call);
}
