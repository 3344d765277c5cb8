#pragma once
// Line-by-line reading of the program's text files: lines end in CR LF or LF alone; a final
// line without an ending still counts. Any thread.
#include <istream>
#include <string>

// Reads the next line without its ending; false at the end of the stream.
bool ReadLine(std::istream& in, std::string& line);
