#pragma once
#include <functional>
#include "engine/core/text/String.h"

// Writes a file as a whole or not at all: writeFile fills a temporary file beside path
// and answers whether every byte reached it; only then does the new file replace the old
// one. A failure leaves the old file as it was, is reported on the console and answers false.
bool SaveReplacing(const brx::String& path, const std::function<bool(const brx::String& temporaryPath)>& writeFile);
