#include "handover/RxFrame.h"

RxFrame RxBuffer;
SharedFlag FrameReady{false};
// No reading runs until the first start.
SharedFlag Idle{true};
