#pragma once
// Starts a program with a command tail, optionally hosting a parent window
// whose handle the tail names (%P), waits for one of its windows, acts on it
// and reports how the program ended.
//   launch [--parent WxH] [--wait preview|window:CLASS|dialog:TITLE]
//          [--then ACTION] [--timeout MS] -- PROGRAM [TAIL]
// ACTION: none, close, cancel, close-parent, destroy-parent, poke-then-close-parent.
int launch(int argc, char** argv);
