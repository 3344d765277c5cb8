/*
 * Gives the program's one settings record its storage, starting at the field defaults.
 */
#include "settings/Settings.h"

Settings TheSettings;
