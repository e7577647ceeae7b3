#pragma once
// The record each catalogue merges with when no window is open (the
// duplicate finder's batch, the command-line tool). The program and the tool
// register them the same way, through this one routine; a catalogue is
// plugged in with one line there.

void registraConsolidaciones();
