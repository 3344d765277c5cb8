#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

/* AccessCOM and GetModem add no entry. */
extern std::vector<std::string> StubCalls;
extern std::set<std::string> StubPorts;
extern uint32_t StubModemWord;
