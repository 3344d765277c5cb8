#include "handover/RxFrame.h"

// No reading runs until the first start.
SharedFlag Idle{true};
