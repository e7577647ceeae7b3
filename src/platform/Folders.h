#pragma once
// Special folders and the logon user name.
//
// On Windows these are the shell's common and local application-data folders
// and the Windows logon name. Elsewhere they follow the XDG layout. On every
// platform the environment variables MERVANE_COMMON_APPDATA,
// MERVANE_LOCAL_APPDATA and MERVANE_LOGON_USER take precedence, so that tests
// and the demo can point the program at an installation folder.

#include <QString>

// Machine-wide application data (C:\ProgramData); without a trailing
// separator; empty when the system cannot give it.
QString commonAppDataFolder();
// The user's local application data (...\AppData\Local); as above.
QString localAppDataFolder();
// The name the user logged on with. Throws std::runtime_error when the
// system cannot tell.
QString logonUserName();
