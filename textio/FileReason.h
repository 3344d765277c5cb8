#pragma once
// The system's reason for a failed file operation in the user's words (one sentence, in the
// core's message language):
// the second line under "Ошибка записи в файл." and the tail of a refused load. The codes are
// errno values; the Windows layer maps its own error codes onto them first. Any thread.
#include <string>

std::string SystemReasonText(int error);
