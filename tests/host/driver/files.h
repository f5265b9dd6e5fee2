#pragma once
// Small file and text helpers shared by the driver's commands.
#include <cstdint>
#include <string>
#include <vector>

// A path as the driver is given it, usable by the Windows file calls:
// Unix absolute paths are reached through Wine's Z: drive.
std::string windowsPath(const std::string& path);

bool readFile(const std::string& path, std::vector<uint8_t>& bytes);
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

// "0a1b..." -> bytes; false on an odd length or a non-hex character.
bool parseHex(const std::string& text, std::vector<uint8_t>& bytes);
std::string toHex(const uint8_t* bytes, size_t count);

// "320x240" -> 320, 240.
bool parseSize(const std::string& text, uint32_t& width, uint32_t& height);
