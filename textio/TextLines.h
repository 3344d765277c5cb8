#pragma once
// Line-by-line reading of the program's text files: lines end in CR LF or LF alone; a final
// line without an ending still counts. Any thread.
#include <cstddef>
#include <istream>
#include <string>

// Reads the next line without its ending; false at the end of the stream.
bool ReadLine(std::istream& in, std::string& line);

enum class LineRead { Line, End, TooLong };

// The same with a bound: a line of more than maxBytes bytes (ending not counted) is not kept;
// TooLong is returned as soon as the bound is passed, having allocated no more than maxBytes.
LineRead ReadLine(std::istream& in, std::string& line, size_t maxBytes);
