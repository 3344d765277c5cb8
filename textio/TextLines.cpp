#include "textio/TextLines.h"

bool ReadLine(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) {
        return false;
    }
    // CR LF files: the CR stays behind getline. A lone CR at the very end (a file cut between
    // CR and LF) is an ending too.
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return true;
}
