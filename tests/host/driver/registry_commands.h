#pragma once
// Registry commands on HKEY_CURRENT_USER. Each takes the words after its name
// and returns the driver's exit code.
int regClear(int argc, char** argv);     // SUBKEY: delete its values and the key
// [--fresh] SUBKEY NAME VALUE...: REG_BINARY values, each hex or @FILE;
// --fresh clears the key first.
int regSet(int argc, char** argv);
int regDelete(int argc, char** argv);    // SUBKEY NAME
int regDump(int argc, char** argv);      // SUBKEY: "NAME TYPE HEX" lines in name order
