// The version the splash window and the About box show after "Ver.".
#pragma once

#include <QString>

QString AppFileVersion();
