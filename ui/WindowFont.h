#pragma once
// The windows' type face, shared by the windows (dvg_ui) and the graph picture that dvg plot
// draws without them (dvg_graphplot: QtGui only). Window thread only, as every QFont.
#include <QFont>

// "MS Sans Serif" where it exists, otherwise the platform's sans serif at the same pixel size.
QFont WindowFont(int pixelSize, bool bold = false);
