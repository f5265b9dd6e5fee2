#pragma once
// The settings file's bytes, written and read independently of the store.
#include <cstdint>
#include <vector>

#include "tests/core/settings_backend.h"

std::vector<uint8_t> settingsFileBytes(const std::vector<RawValue>& values);
// False when the bytes are not a well-formed settings file.
bool parseSettingsFileBytes(const std::vector<uint8_t>& bytes, std::vector<RawValue>& values);

std::vector<uint8_t> readFileBytes(const std::string& path);
void writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// A fresh empty folder for one test program.
std::string makeTemporaryFolder();
std::string backendFilePath();
