// Stand-in for the port module while it is not built in this tree: records the calls that
// reading control makes and answers from a table of openable names.
#include "SerialStub.h"

#include "serial/ComPort.h"

std::vector<std::string> StubCalls;
std::set<std::string> StubPorts;
uint32_t StubModemWord = 0;

namespace serial {

bool AccessCOM(const char* name) {
    return StubPorts.count(name) != 0;
}
bool OpenCOM(const char* name) {
    StubCalls.push_back(std::string("OpenCOM ") + name);
    return StubPorts.count(name) != 0;
}
bool CloseCOM() {
    StubCalls.push_back("CloseCOM");
    return false;
}
bool PurgeCOM() {
    StubCalls.push_back("PurgeCOM");
    return false;
}
bool SetCOMTo(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e) {
    StubCalls.push_back("SetCOMTo " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) +
                        " " + std::to_string(d) + " " + std::to_string(e));
    return true;
}
bool SetModCOM(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e, uint32_t f) {
    StubCalls.push_back("SetModCOM " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) +
                        " " + std::to_string(d) + " " + std::to_string(e) + " " + std::to_string(f));
    return true;
}
bool GetModem(uint32_t* status) {
    *status = StubModemWord;
    return true;
}

} // namespace serial
